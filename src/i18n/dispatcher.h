#pragma once
// A language dispatcher keeps any number of window translators on one language
// list and one active language, can feed each of them from one translation file
// when it links it, and carries the test mode that makes untranslated texts
// visible in a running window.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

namespace tarv {

class TtrCustomLang;
class TTRBFileManager;

enum TTestModeKind { tmkExpandWidth, tmkFlipCase, tmkExpandChars };

struct TTestModeInfo {
  bool Active = false;
  TTestModeKind Kind = tmkExpandWidth;
  int ExpandWidthPercent = 100;
  int ExpandCharsPercent = 100;
  char PaddingChar = '*';
};

// Width in pixels of a UTF-8 text in the test-mode font ("Tahoma" 8 on the screen).
using TextMeasurer = std::function<int(std::string_view text)>;

// The text upper-cased, then padded with `padding` from the end towards the front
// at every second place until it is `percent` wider than `text` was. An insertion
// that gains no width ends the padding (and is taken back).
std::string ExpandWidthText(std::string_view text, int percent, char padding, const TextMeasurer& measure);

class TtrLangDispatcher {
 public:
  TtrLangDispatcher();
  // Every linked translator, from the last linked to the first, is unlinked.
  ~TtrLangDispatcher();
  TtrLangDispatcher(const TtrLangDispatcher&) = delete;
  TtrLangDispatcher& operator=(const TtrLangDispatcher&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Loading state: the setters do not look up language names while it lasts.
  void BeginLoading() { loading_ = true; }
  void Loaded() { loading_ = false; }
  bool Loading() const { return loading_; }
  bool Designing() const { return designing_; }
  void SetDesigning(bool on) { designing_ = on; }

  // Called by a translator whose dispatcher is set; nothing when linked already.
  void Link(TtrCustomLang& translator);
  void Unlink(TtrCustomLang& translator);
  // In link order.
  const std::vector<TtrCustomLang*>& Linked() const { return linked_; }

  int ActiveLanguage() const { return activeLanguage_; }
  void SetActiveLanguage(int n);
  int NumOfLanguages() const { return numOfLanguages_; }
  void SetNumOfLanguages(int n);
  const StringList& LangNames() const { return langNames_; }
  void SetLangNames(const StringList& names);
  const std::string& Language() const { return language_; }
  void SetLanguage(const std::string& name);
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string file) { fileName_ = std::move(file); }
  bool UseDefaultLanguage() const { return useDefaultLanguage_; }
  void SetUseDefaultLanguage(bool on);
  int DefaultLanguage() const { return defaultLanguage_; }
  void SetDefaultLanguage(int n);
  // Stored and restored only.
  bool TestMode() const { return testMode_; }
  void SetTestMode(bool on) { testMode_ = on; }
  int TestPercentage() const { return testPercentage_; }
  void SetTestPercentage(int percent) { testPercentage_ = percent; }

  TTestModeInfo& TestModeInfo() { return testModeInfo_; }
  const TTestModeInfo& TestModeInfo() const { return testModeInfo_; }
  // What tmkExpandWidth measures with; unset, every character is one unit wide.
  void SetTextMeasurer(TextMeasurer measure) { measure_ = std::move(measure); }
  // The transform of a language-1 text the test mode shows.
  std::string TestModeText(std::string_view text) const;

  // Fired after a translator has been linked.
  std::function<void(TtrLangDispatcher& sender, TtrCustomLang& translator)> OnLinkToDispatcher;

 private:
  std::string name_;
  bool loading_ = false;
  bool designing_ = false;
  int activeLanguage_ = 1;
  int numOfLanguages_ = 1;
  StringList langNames_{"Language N1"};
  std::string language_;
  std::string fileName_;
  bool useDefaultLanguage_ = false;
  int defaultLanguage_ = 1;
  bool testMode_ = false;
  int testPercentage_ = 0;
  TTestModeInfo testModeInfo_;
  TextMeasurer measure_;
  std::vector<TtrCustomLang*> linked_;
  std::unique_ptr<TTRBFileManager> trbManager_;
};

}  // namespace tarv
