/*
 * Stands in for the toolkit side of docks and tool windows, so that the layout and docking logic
 * runs without real windows. Tests set the public fields to choose what the cores are told, let
 * the cores call the overridden methods, then read the recorded bounds and logs. The dock host and
 * the tool host keep separate logs, which the echo pointer can join into one sequence. Setters
 * here just record and never call back into a core.
 */
#pragma once
// Fake hosts for the dock and tool-window cores: forms, application state and work
// areas set by the test; every toolkit call and event written to a log.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/dock_core.h"
#include "widgets/tool_window_core.h"

namespace tarv::testing {

class FakeDockHost : public TDockHost {
 public:
  explicit FakeDockHost(std::string dockName = "Dock") : name(std::move(dockName)) {}
  std::string name;
  bool loading = false;
  // Starts with no thickness and 600 along; a layout sets the thickness through SetBounds.
  TRect bounds{0, 0, 600, 0};
  bool controls = false;
  bool background = false;
  std::vector<std::string> log;
  // Not owned. Pointed at a tool host's log, it puts bar events in order among that window's own,
  // and their On prefix lets them pass EventsOnly.
  std::vector<std::string>* echo = nullptr;  // also told of inserted and removed bars
  bool Loading() const override { return loading; }
  bool HasWindow() const override { return true; }
  void BringToTop() override {}
  TRect Bounds() const override { return bounds; }
  void SetBounds(const TRect& r) override { bounds = r; }
  bool HasControls() const override { return controls; }
  void PositionChanged() override { log.push_back("position"); }
  void FrameChanged() override { log.push_back("frame"); }
  void InsertRemoveBar(bool inserting, TDockMember&) override {
    log.push_back(inserting ? "insert" : "remove");
    if (echo) echo->push_back(std::string("OnInsertRemoveBar(") + (inserting ? "True" : "False") + ")");
  }
  bool HasBackground() const override { return background; }
};

// A window of fixed outer size whose row thickness is its client height (the
// docked frame is 4 across).
class FakeMember : public TDockMember {
 public:
  // Sets the wanted row and position but does not register; the test has to do that with the dock.
  FakeMember(const TDockCore* dock, int row, int pos, int width, int thickness)
      : dock_(dock), width_(width), thickness_(thickness) {
    dock_row_ = row;
    dock_pos_ = pos;
  }
  bool full = false;
  bool visible = true;
  bool freed = false;
  // Negative until the first layout, so a window that was never placed can be told from one at 0,
  // 0.
  TRect placed{-1, -1, -1, -1};
  bool FullSize() const override { return full; }
  // True just for the dock given at construction, and false for any dock once DockFreed has
  // cleared the pointer.
  bool IsShownInDock(const TDockCore& dock) const override { return &dock == dock_ && visible; }
  int Width() const override { return width_; }
  int Height() const override { return thickness_ + 4; }
  // The same for both orientations, so in a vertical dock the thickness counts across the dock
  // while Height counts along it.
  int QueryRowThickness(TDockOrientation) const override { return thickness_; }
  void SetBoundsInDock(const TRect& r) override { placed = r; }
  void DockFreed(TDockCore&) override {
    dock_ = nullptr;
    freed = true;
  }
  // Changes the row behind the dock's back; nothing moves until the next arrangement.
  void SetRow(int row) { dock_row_ = row; }

 private:
  const TDockCore* dock_;
  int width_;
  int thickness_;
};

struct FakeForm {
  TFormState state{true, true, true, false};
  TPoint clientOrigin{100, 50};  // its client area's top-left on the screen
};

class FakeToolHost : public TToolWindowHost {
 public:
  std::string name = "abcToolWindow1";
  std::vector<std::string> log;  // events, "show"/"hide", parent changes
  // The forms belong to the test and must outlive their use here. FormState gives a default state
  // for an unlisted form, but FormClientToScreen throws for one.
  std::map<TFormId, FakeForm*> forms;
  std::map<const TDockCore*, std::string> dockNames;
  TFormId dockForm = nullptr;  // the form that holds the docks
  bool appActive = true;
  bool appMinimized = false;
  bool shown = false;
  // Makes each parent change fail except the one to no parent, and it fails before anything is
  // logged.
  bool failParent = false;
  bool canClose = true;
  TWorkAreas areas{{{{0, 0, 1024, 768}, {0, 0, 1024, 740}}}};
  TRect applied;
  TFrameInsets insets;
  std::vector<unsigned> floatingRedraws;
  int dockedRedraws = 0;

  std::string DockName(const TDockCore* d) const {
    if (!d) return "none";
    auto it = dockNames.find(d);
    return it == dockNames.end() ? "?" : it->second;
  }
  // Keeps the events, whose names start with On, and drops show, hide, recreate and parent
  // entries.
  std::vector<std::string> EventsOnly() const {
    std::vector<std::string> out;
    for (const std::string& s : log) {
      if (s.rfind("On", 0) == 0) out.push_back(s);
    }
    return out;
  }

  std::string Name() const override { return name; }
  bool HasWindow() const override { return true; }
  bool Destroying() const override { return false; }
  void ToolkitSetParent(TParentKind kind, TDockCore* dock, TFormId form) override {
    if (failParent && kind != TParentKind::None) throw std::runtime_error("no window");
    switch (kind) {
      case TParentKind::None:
        log.push_back("parent none");
        break;
      case TParentKind::Dock:
        log.push_back("parent " + DockName(dock));
        break;
      case TParentKind::Floating:
        log.push_back(form ? "parent floating" : "parent floating alone");
        break;
    }
  }
  void ApplyBounds(const TRect& b) override { applied = b; }
  void ApplyInsets(const TFrameInsets& i) override { insets = i; }
  bool WindowShown() const override { return shown; }
  void ShowWindow(bool show) override {
    shown = show;
    log.push_back(show ? "show" : "hide");
  }
  TFormId FormOfParent() const override { return dockForm; }
  TFormState FormState(TFormId form) const override {
    auto it = forms.find(form);
    return it == forms.end() ? TFormState{} : it->second->state;
  }
  // A window counts as holding a form just when both are the same pointer.
  bool WindowHoldsForm(const void* window, TFormId form) const override { return window == form; }
  bool AppMinimized() const override { return appMinimized; }
  bool AppActive() const override { return appActive; }
  TPoint FormClientToScreen(TFormId form, TPoint p) const override {
    const TPoint o = forms.at(form)->clientOrigin;
    return {o.X + p.X, o.Y + p.Y};
  }
  TWorkAreas WorkAreas() const override { return areas; }
  void WatchForm(TFormId) override {}
  void RedrawFloating(unsigned parts) override { floatingRedraws.push_back(parts); }
  void RedrawDocked() override { ++dockedRedraws; }
  void RecreateWindow() override { log.push_back("recreate"); }
  void Event(TToolWindowEvent e, TDockCore* dock) override {
    // Indexed by the event's value, so the names must stay in the order of TToolWindowEvent.
    static const char* const names[] = {"OnDockChanging", "OnDockChangingEx",     "OnRecreating",
                                        "OnDockChangingHidden", "OnRecreated", "OnDockChanged",
                                        "OnMove",              "OnResize",    "OnVisibleChanged",
                                        "OnClose"};
    std::string s = names[e];
    // These two events get the target dock's name, or none for a null dock, as in
    // OnDockChangingEx(none).
    if (e == twDockChangingEx || e == twDockChangingHidden) s += "(" + DockName(dock) + ")";
    log.push_back(s);
  }
  bool CloseQuery() override {
    // Logged before the answer, so a refused close leaves its trace too.
    log.push_back("OnCloseQuery");
    return canClose;
  }
};

}  // namespace tarv::testing
