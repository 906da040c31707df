#pragma once
// A list of wide (Unicode) strings with an object per entry, a language for
// case-blind searches and a single-byte (Windows-1251) view, for the grid's
// Unicode editors.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace tarv::grid {

class TWideStrings {
 public:
  TWideStrings() = default;
  explicit TWideStrings(const QLocale& language) : language_(language) {}
  TWideStrings(const TWideStrings&) = default;
  TWideStrings& operator=(const TWideStrings&) = default;
  virtual ~TWideStrings() = default;

  // Batches nest; the outermost begin and end tell SetUpdateState.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  int Count() const { return static_cast<int>(strings_.size()); }
  const QString& Get(int i) const { return strings_.at(i); }
  void* GetObject(int i) const { return objects_.at(static_cast<std::size_t>(i)); }
  void PutObject(int i, void* object) { objects_.at(static_cast<std::size_t>(i)) = object; }
  // Replaces the string of entry i; its object stays.
  void Put(int i, const QString& s);
  int Add(const QString& s) { return AddObject(s, nullptr); }
  int AddObject(const QString& s, void* object);
  void Insert(int i, const QString& s) { InsertObject(i, s, nullptr); }
  void InsertObject(int i, const QString& s, void* object);
  void Delete(int i);
  void Clear();
  // Each entry with its object, in one batch.
  void AddStrings(const TWideStrings& other);
  void AddStrings(const std::vector<std::string>& ansi, const std::vector<void*>& objects = {});
  // The strings and objects of i and j swap places.
  void Exchange(int i, int j);
  void Move(int from, int to);
  // The first entry equal to s in the list's language, case ignored; -1 when none.
  int IndexOf(const QString& s) const;
  const QLocale& Language() const { return language_; }
  void SetLanguage(const QLocale& language) { language_ = language; }
  // Every string followed by CR LF.
  QString GetTextStr() const;
  // Lines end at LF, VT, FF, CR (CR LF counts once), U+2028, U+2029 or a zero; a
  // final line end adds no empty line.
  void SetTextStr(const QString& text);
  const QStringList& Strings() const { return strings_; }
  // The single-byte view: each entry in Windows-1251 ("?" for what it lacks).
  std::vector<std::string> AnsiStrings() const;
  // Replaces every entry by the single-byte ones (Windows-1251), with their objects.
  void AssignAnsi(const std::vector<std::string>& strings, const std::vector<void*>& objects = {});
  friend bool operator==(const TWideStrings& a, const TWideStrings& b) { return a.strings_ == b.strings_; }

 protected:
  // A list shown by a control stops and restarts its repainting here.
  virtual void SetUpdateState(bool /*updating*/) {}

 private:
  int updateCount_ = 0;
  QStringList strings_;
  std::vector<void*> objects_;
  QLocale language_;
};

}  // namespace tarv::grid
