// The wide-string list.
#include "grid/wide_strings.h"

#include <QCollator>
#include <utility>

#include "platform/cp1251.h"

namespace tarv::grid {

namespace {

// Keeps a batch open for one operation, also when it fails half way.
class WideBatch {
 public:
  explicit WideBatch(TWideStrings& list) : list_(list) { list_.BeginUpdate(); }
  ~WideBatch() { list_.EndUpdate(); }
  WideBatch(const WideBatch&) = delete;
  WideBatch& operator=(const WideBatch&) = delete;

 private:
  TWideStrings& list_;
};

}  // namespace

void TWideStrings::BeginUpdate() {
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TWideStrings::EndUpdate() {
  // An end without a begin is ignored, so the count cannot go below zero.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TWideStrings::AddStrings(const TWideStrings& other) {
  // Adding a list to itself works from a copy; otherwise Count would grow with each entry added
  // and the loop would not end.
  if (&other == this) {
    const TWideStrings copy(other);
    AddStrings(copy);
    return;
  }
  WideBatch batch(*this);
  for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
}

void TWideStrings::AddStrings(const std::vector<std::string>& ansi, const std::vector<void*>& objects) {
  WideBatch batch(*this);
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    // objects may be shorter than ansi: entries past its end get nullptr, and surplus objects are
    // ignored.
    AddObject(QString::fromStdString(Cp1251ToUtf8(ansi[i])), i < objects.size() ? objects[i] : nullptr);
  }
}

void TWideStrings::Put(int i, const QString& s) {
  // The object is read first because Delete removes it along with the string.
  void* object = GetObject(i);
  Delete(i);
  InsertObject(i, s, object);
}

int TWideStrings::AddObject(const QString& s, void* object) {
  InsertObject(Count(), s, object);
  return Count() - 1;
}

void TWideStrings::InsertObject(int i, const QString& s, void* object) {
  // Strings and objects are parallel lists: entry i of one belongs to entry i of the other, so
  // Delete, Clear and Exchange change both too.
  strings_.insert(i, s);
  objects_.insert(objects_.begin() + i, object);
}

void TWideStrings::Delete(int i) {
  strings_.removeAt(i);
  objects_.erase(objects_.begin() + i);
}

void TWideStrings::Clear() {
  strings_.clear();
  objects_.clear();
}

void TWideStrings::Exchange(int i, int j) {
  WideBatch batch(*this);
  strings_.swapItemsAt(i, j);
  std::swap(objects_.at(static_cast<std::size_t>(i)), objects_.at(static_cast<std::size_t>(j)));
}

// The target position counts after the removal: in A, B, C, Move(0, 2) first leaves B, C, then
// inserts A at 2, giving B, C, A.
void TWideStrings::Move(int from, int to) {
  if (from == to) return;
  WideBatch batch(*this);
  const QString s = Get(from);
  void* object = GetObject(from);
  Delete(from);
  InsertObject(to, s, object);
}

int TWideStrings::IndexOf(const QString& s) const {
  QCollator collator(language_);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (int i = 0; i < Count(); ++i) {
    if (collator.compare(strings_.at(i), s) == 0) return i;
  }
  return -1;
}

QString TWideStrings::GetTextStr() const {
  QString out;
  for (const QString& s : strings_) out += s + QStringLiteral("\r\n");
  return out;
}

// Each round takes the run up to a line end and then steps over that end: "a\r\n\r\nb\n" gives
// "a", "" and "b".
void TWideStrings::SetTextStr(const QString& text) {
  WideBatch batch(*this);
  Clear();
  const auto isEnd = [](QChar c) {
    const char16_t u = c.unicode();
    return u == 0 || (u >= 10 && u <= 13) || u == 0x2028 || u == 0x2029;
  };
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const qsizetype start = i;
    while (i < n && !isEnd(text.at(i))) ++i;
    Add(text.mid(start, i - start));
    if (i >= n) break;
    // A zero ends the text itself; what follows it is dropped.
    if (text.at(i).unicode() == 0) break;
    const bool crlf = text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n');
    i += crlf ? 2 : 1;
  }
}

std::vector<std::string> TWideStrings::AnsiStrings() const {
  std::vector<std::string> out;
  out.reserve(strings_.size());
  for (const QString& s : strings_) out.push_back(Utf8ToCp1251(s.toStdString()));
  return out;
}

void TWideStrings::AssignAnsi(const std::vector<std::string>& strings, const std::vector<void*>& objects) {
  // Clear and AddStrings share this batch: the inner one takes the count from 1 to 2 and back, so
  // SetUpdateState gets one pair of calls.
  WideBatch batch(*this);
  Clear();
  AddStrings(strings, objects);
}

}  // namespace tarv::grid
