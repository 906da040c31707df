/*
 * Writes a tree of objects with typed properties as little-endian binary or as indented text, and
 * parses either form back. The writers recurse through the tree, properties first and then
 * children, and the two readers expect that same order. Both readers share the identifier rules
 * and the nesting limit, and throw Damaged at the first thing that does not fit. The public
 * functions look at the leading bytes to pick a reader, catch Damaged and turn it into a Status,
 * so the exception stays inside. Converting binary to text is simply a binary read followed by a
 * text write.
 */
#include "chart_editors/core/native_stream.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "chart/core/chart_texts.h"

namespace tarv::chart {

const NativeProperty* NativeObject::Find(std::string_view property) const {
  // A linear search in which the first of several equal names wins. The pointer refers into the
  // vector, so adding or removing properties can leave it dangling.
  for (const NativeProperty& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

namespace {

constexpr char kHeader[] = "\x60\x30\x57\x01";
constexpr std::string_view kSignature = "VZT1";
// Bounds the recursion of both readers, so that deeply nested input ends as damage and not as an
// exhausted stack. The root is depth 0, so an object at depth 64 still passes and one at 65
// throws.
constexpr int kMaxDepth = 64;
constexpr const char* kLineEnd = "\r\n";

// The binary type tags. The writer emits the variant's index and the reader switches on these
// names, so their order must match the alternatives of NativeValue, and reordering either changes
// the file format.
enum ValueType : std::uint8_t { vtBool, vtInt, vtDouble, vtString, vtIdent, vtBinary, vtList, vtSet };

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

bool IsIdentifier(std::string_view s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (char c : s)
    if (!IsIdentChar(c)) return false;
  return true;
}

// Identifiers joined by dots: a property of a property.
bool IsPropertyName(std::string_view s) {
  // "Font.Size" is checked as "Font" and then, from position 5, as "Size". A leading, trailing or
  // doubled dot leaves an empty piece, which IsIdentifier refuses.
  size_t start = 0;
  for (;;) {
    const size_t dot = s.find('.', start);
    if (!IsIdentifier(s.substr(start, dot == std::string_view::npos ? dot : dot - start))) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The text form reads these two words as booleans, so an identifier spelled like one would change
// its type on the way through text.
bool IsBoolWord(std::string_view s) { return s == "True" || s == "False"; }

// ---- Binary.

class BinaryWriter {
 public:
  explicit BinaryWriter(std::string& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) {
    // Lowest byte first, whatever the byte order of the machine: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Str(std::string_view s) {
    // The length goes first, so the content needs no terminator and may hold zero bytes.
    U32(static_cast<std::uint32_t>(s.size()));
    out_.append(s);
  }
  void Object(const NativeObject& o) {
    Str(o.className);
    Str(o.name);
    U32(static_cast<std::uint32_t>(o.properties.size()));
    for (const NativeProperty& p : o.properties) {
      Str(p.name);
      U8(static_cast<std::uint8_t>(p.value.index()));
      // Picks the encoding by the type held, matching the tag just written. Doubles go out as
      // their bit pattern, so no digit is lost to rounding. The last branch takes what remains,
      // the set.
      std::visit(
          [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) U8(v ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::int64_t>) U64(static_cast<std::uint64_t>(v));
            else if constexpr (std::is_same_v<T, double>) U64(std::bit_cast<std::uint64_t>(v));
            else if constexpr (std::is_same_v<T, std::string>) Str(v);
            else if constexpr (std::is_same_v<T, NativeIdent>) Str(v.name);
            else if constexpr (std::is_same_v<T, NativeBinary>) Str(v.bytes);
            else if constexpr (std::is_same_v<T, NativeList>) List(v);
            else Set(v);
          },
          p.value);
    }
    U32(static_cast<std::uint32_t>(o.children.size()));
    for (const NativeObject& c : o.children) Object(c);
  }
  // A count, then each item as a tag byte (0 integer, 1 string) and its value.
  void List(const NativeList& list) {
    U32(static_cast<std::uint32_t>(list.items.size()));
    for (const auto& item : list.items) {
      U8(static_cast<std::uint8_t>(item.index()));
      if (const auto* i = std::get_if<std::int64_t>(&item)) U64(static_cast<std::uint64_t>(*i));
      else Str(std::get<std::string>(item));
    }
  }
  // A count, then each member's identifier.
  void Set(const NativeSet& set) {
    U32(static_cast<std::uint32_t>(set.names.size()));
    for (const std::string& name : set.names) Str(name);
  }

 private:
  std::string& out_;
};

// Any damage throws; the caller turns it into the file message.
struct Damaged {};

class BinaryReader {
 public:
  // Keeps only a view, so the bytes must outlive the reader.
  explicit BinaryReader(std::string_view in) : in_(in) {}
  bool AtEnd() const { return at_ == in_.size(); }
  void Need(size_t n) const {
    // Compares with what is left and not at_ + n with the size: at_ never passes the end, so the
    // subtraction cannot wrap, while a huge n could make the sum do so.
    if (in_.size() - at_ < n) throw Damaged{};
  }
  std::uint8_t U8() {
    Need(1);
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    // The byte is widened to unsigned before the shift; as a promoted int, a high byte shifted by
    // 24 would reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{U8()} << (8 * i);
    return v;
  }
  std::uint64_t U64() {
    Need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{U8()} << (8 * i);
    return v;
  }
  std::string Str() {
    const std::uint32_t n = U32();
    // A damaged length is caught here, before a string of that size is allocated.
    Need(n);
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }
  // Returns a view into the input, where Str makes a copy.
  std::string_view Take(size_t n) {
    Need(n);
    const std::string_view s = in_.substr(at_, n);
    at_ += n;
    return s;
  }
  NativeObject Object(int depth) {
    if (depth > kMaxDepth) throw Damaged{};
    NativeObject o;
    o.className = Str();
    o.name = Str();
    // The class is required and the name may be empty. Both must be identifiers, since the text
    // form writes them unquoted as "object name: class" and could not be parsed otherwise.
    if (!IsIdentifier(o.className) || (!o.name.empty() && !IsIdentifier(o.name))) throw Damaged{};
    const std::uint32_t props = U32();
    // The count is not used to reserve memory. A damaged, huge count just runs on until Need finds
    // the data used up and throws.
    for (std::uint32_t i = 0; i < props; ++i) {
      NativeProperty p;
      p.name = Str();
      if (!IsPropertyName(p.name)) throw Damaged{};
      switch (U8()) {
        case vtBool: {
          const std::uint8_t b = U8();
          // Accepting only 0 and 1 keeps one encoding for each value, so a tree that was read
          // writes the same byte again.
          if (b > 1) throw Damaged{};
          p.value = b == 1;
          break;
        }
        case vtInt: p.value = static_cast<std::int64_t>(U64()); break;
        case vtDouble: {
          // Every NaN reads as the plain one of its sign, the one its text gives.
          const double d = std::bit_cast<double>(U64());
          p.value = std::isnan(d) ? std::copysign(std::numeric_limits<double>::quiet_NaN(), d) : d;
          break;
        }
        case vtString: p.value = Str(); break;
        case vtIdent: {
          NativeIdent id{Str()};
          // Refuses what the text form could not give back as an identifier, the two boolean words
          // included.
          if (!IsIdentifier(id.name) || IsBoolWord(id.name)) throw Damaged{};
          p.value = std::move(id);
          break;
        }
        case vtBinary: p.value = NativeBinary{Str()}; break;
        case vtList: p.value = List(); break;
        case vtSet: p.value = Set(); break;
        default: throw Damaged{};
      }
      o.properties.push_back(std::move(p));
    }
    const std::uint32_t children = U32();
    // Each level passes depth + 1, which is what makes the limit at the top of Object work.
    for (std::uint32_t i = 0; i < children; ++i) o.children.push_back(Object(depth + 1));
    return o;
  }
  NativeList List() {
    NativeList list;
    const std::uint32_t n = U32();
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t tag = U8();
      if (tag == 0) list.items.emplace_back(static_cast<std::int64_t>(U64()));
      else if (tag == 1) list.items.emplace_back(Str());
      else throw Damaged{};
    }
    return list;
  }
  // Members are identifiers, as the text form can only show them.
  NativeSet Set() {
    NativeSet set;
    const std::uint32_t n = U32();
    for (std::uint32_t i = 0; i < n; ++i) {
      std::string name = Str();
      if (!IsIdentifier(name)) throw Damaged{};
      set.names.push_back(std::move(name));
    }
    return set;
  }

 private:
  std::string_view in_;
  size_t at_ = 0;
};

// ---- Text.

std::string DoubleText(double v) {
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back to the same double,
  // independent of the locale. 0.1 gives "0.1"; 5 gives "5", which gets ".0" below so that it does
  // not come back as an integer. "inf" and "nan" are spared that by their letter n.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, ec == std::errc() ? end : buf);
  // A number with a point or an exponent is a real, else an integer.
  if (s.find_first_of(".eEna") == std::string::npos) s += ".0";
  return s;
}

// 'text' with quotes doubled; control characters as #n between the quoted runs.
std::string QuotedText(std::string_view s) {
  // An empty string has no runs, so the loop would write nothing and leave the property without a
  // value.
  if (s.empty()) return "''";
  std::string out;
  bool open = false;
  // The bytes a, tab, b, quote, c become 'a'#9'b''c'. Coding control characters keeps the value on
  // one line, which the text reader relies on as it splits at line feeds. Bytes from 0x20 up,
  // UTF-8 sequences among them, pass unchanged apart from the doubled quote.
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20) {
      if (open) out += '\'';
      open = false;
      out += '#' + std::to_string(u);
      continue;
    }
    if (!open) out += '\'';
    open = true;
    if (c == '\'') out += '\'';
    out += c;
  }
  if (open) out += '\'';
  return out;
}

void WriteTextObject(std::string& out, const NativeObject& o, int depth) {
  // Two spaces a level, for the eye only: the reader trims them and finds the nesting from
  // "object" and "end".
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out += indent + "object ";
  if (!o.name.empty()) out += o.name + ": ";
  out += o.className + kLineEnd;
  const std::string inner = indent + "  ";
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Properties must come before the child objects, because the text reader refuses a property that
  // follows a child.
  for (const NativeProperty& p : o.properties) {
    out += inner + p.name + " = ";
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) out += v ? "True" : "False";
          else if constexpr (std::is_same_v<T, std::int64_t>) out += std::to_string(v);
          else if constexpr (std::is_same_v<T, double>) out += DoubleText(v);
          else if constexpr (std::is_same_v<T, std::string>) out += QuotedText(v);
          else if constexpr (std::is_same_v<T, NativeIdent>) out += v.name;
          else if constexpr (std::is_same_v<T, NativeList>) {
            out += '(';
            for (size_t i = 0; i < v.items.size(); ++i) {
              if (i > 0) out += ", ";
              if (const auto* n = std::get_if<std::int64_t>(&v.items[i])) out += std::to_string(*n);
              else out += QuotedText(std::get<std::string>(v.items[i]));
            }
            out += ')';
          } else if constexpr (std::is_same_v<T, NativeSet>) {
            out += '[';
            for (size_t i = 0; i < v.names.size(); ++i) {
              if (i > 0) out += ", ";
              out += v.names[i];
            }
            out += ']';
          } else {
            out += std::string("{") + kLineEnd;
            // At most 32 bytes, or 64 digits, a line: 40 bytes give a line of 32 and one of 8.
            // Empty data gives no digit lines, just the two braces.
            for (size_t at = 0; at < v.bytes.size(); at += 32) {
              out += inner + "  ";
              for (size_t i = at; i < std::min(v.bytes.size(), at + 32); ++i) {
                const auto b = static_cast<unsigned char>(v.bytes[i]);
                // High half first: the byte 0x2F gives "2" from the shift and "F" from the mask.
                out += kHex[b >> 4];
                out += kHex[b & 15];
              }
              out += kLineEnd;
            }
            out += inner + "  }";
          }
        },
        p.value);
    out += kLineEnd;
  }
  for (const NativeObject& c : o.children) WriteTextObject(out, c, depth + 1);
  out += indent + "end" + kLineEnd;
}

class TextReader {
 public:
  explicit TextReader(std::string_view in) : in_(in) {}

  NativeObject Root() {
    NativeObject root = Object(NextLine(), 0);
    // After the root's "end" only blank lines may follow; a second object or stray text is damage.
    while (at_ < in_.size()) {
      if (!Trim(NextLine()).empty()) throw Damaged{};
    }
    return root;
  }

 private:
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  }
  std::string_view NextLine() {
    // Running out of lines inside an object or a hex block ends here, so a truncated file is
    // reported as damage and the loops without an exit test cannot run forever.
    if (at_ >= in_.size()) throw Damaged{};
    size_t end = in_.find('\n', at_);
    if (end == std::string_view::npos) end = in_.size();
    const std::string_view line = in_.substr(at_, end - at_);
    // For a last line without a line feed this is one past the size, which is why the position is
    // tested with >= and < and not for equality.
    at_ = end + 1;
    return line;
  }
  // The opening line comes in as an argument because the caller has already consumed it, having
  // had to read it to see that a child starts.
  NativeObject Object(std::string_view line, int depth) {
    if (depth > kMaxDepth) throw Damaged{};
    line = Trim(line);
    if (line.substr(0, 7) != "object ") throw Damaged{};
    std::string_view head = Trim(line.substr(7));
    NativeObject o;
    // "object A: B" gives the name A and the class B; without a colon the whole head is the class.
    // A colon with nothing before it is refused, as an empty name is written without one.
    if (const size_t colon = head.find(':'); colon != std::string_view::npos) {
      o.name = std::string(Trim(head.substr(0, colon)));
      head = Trim(head.substr(colon + 1));
      if (!IsIdentifier(o.name)) throw Damaged{};
    }
    if (!IsIdentifier(head)) throw Damaged{};
    o.className = std::string(head);
    for (;;) {
      const std::string_view l = Trim(NextLine());
      if (l == "end") return o;
      if (l.substr(0, 7) == "object ") {
        o.children.push_back(Object(l, depth + 1));
        continue;
      }
      if (!o.children.empty()) throw Damaged{};  // properties come before children
      o.properties.push_back(Property(l));
    }
  }
  NativeProperty Property(std::string_view l) {
    // Splits at the first " = ". A property name holds no spaces, so a later one, as in Title = 'a
    // = b', stays in the value.
    const size_t eq = l.find(" = ");
    if (eq == std::string_view::npos) throw Damaged{};
    NativeProperty p;
    p.name = std::string(l.substr(0, eq));
    if (!IsPropertyName(p.name)) throw Damaged{};
    const std::string_view v = l.substr(eq + 3);
    if (v.empty()) throw Damaged{};
    // The value's first character or whole word decides its type, so the order of the tests
    // matters: the boolean words have to be taken before the identifiers.
    if (v == "{") {
      // This value spans several lines: HexBlock reads on from the current position and leaves it
      // after the closing brace.
      p.value = NativeBinary{HexBlock()};
    } else if (v[0] == '(') {
      p.value = ListValue(v);
    } else if (v[0] == '[') {
      p.value = SetValue(v);
    } else if (v == "True" || v == "False") {
      p.value = v == "True";
    } else if (v[0] == '\'' || v[0] == '#') {
      p.value = Quoted(v);
    } else if (IsIdentStart(v[0]) && v != "inf" && v != "nan") {
      if (!IsIdentifier(v)) throw Damaged{};
      p.value = NativeIdent{std::string(v)};
    } else {
      // Besides digits and signs, the bare words inf and nan arrive here, kept out of the
      // identifiers above because DoubleText writes them for doubles.
      p.value = Number(v);
    }
    return p;
  }
  static NativeValue Number(std::string_view v) {
    const char* first = v.data();
    const char* last = v.data() + v.size();
    // The same characters that DoubleText looks for: "5" becomes an integer and "5.0" a double, so
    // the type survives the trip through text.
    if (v.find_first_of(".eEna") == std::string_view::npos) {
      std::int64_t i = 0;
      const auto [end, ec] = std::from_chars(first, last, i);
      // The whole text has to be used up, so "5x" is damage, and so is an integer beyond 64 bits.
      if (ec != std::errc() || end != last) throw Damaged{};
      return i;
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    if (ec != std::errc() || end != last) throw Damaged{};
    return d;
  }
  // "(1, 'a')": integers and quoted strings, ", " between them.
  static NativeList ListValue(std::string_view v) {
    // The caller has seen the opening bracket, so a lone "(" fails here and the text is at least
    // two characters long when size() - 2 is taken.
    if (v.back() != ')') throw Damaged{};
    v = v.substr(1, v.size() - 2);
    NativeList list;
    size_t i = 0;
    while (i < v.size()) {
      if (!list.items.empty()) {
        if (v.substr(i, 2) != ", ") throw Damaged{};
        i += 2;
      }
      // Marks where the item starts. The scan below only finds its end, stepping over commas
      // inside quotes as in ('a, b', 2), and leaves the decoding to Quoted.
      const size_t start = i;
      if (i < v.size() && (v[i] == '\'' || v[i] == '#')) {
        // A quoted run: quoted parts and #n codes with nothing between them.
        while (i < v.size() && (v[i] == '\'' || v[i] == '#')) {
          if (v[i] == '#') {
            ++i;
            while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
            continue;
          }
          for (++i;; ++i) {
            if (i >= v.size()) throw Damaged{};
            if (v[i] == '\'') {
              // A doubled quote is a character of the text, so the run goes on after it.
              if (i + 1 < v.size() && v[i + 1] == '\'') {
                ++i;
                continue;
              }
              ++i;
              break;
            }
          }
        }
        list.items.emplace_back(Quoted(v.substr(start, i - start)));
      } else {
        while (i < v.size() && v[i] != ',') ++i;
        const std::string_view word = v.substr(start, i - start);
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
        // The test for an empty word also catches a separator with nothing after it, as in "(1,
        // )".
        if (word.empty() || ec != std::errc() || end != word.data() + word.size()) throw Damaged{};
        list.items.emplace_back(n);
      }
    }
    return list;
  }
  // "[fsBold, fsItalic]": identifiers, ", " between them; "[]" is empty.
  static NativeSet SetValue(std::string_view v) {
    if (v.back() != ']') throw Damaged{};
    v = v.substr(1, v.size() - 2);
    NativeSet set;
    while (!v.empty()) {
      if (!set.names.empty()) {
        if (v.substr(0, 2) != ", ") throw Damaged{};
        v.remove_prefix(2);
      }
      const size_t comma = v.find(',');
      // For the last name comma is npos, and substr then takes all that is left.
      const std::string_view name = v.substr(0, comma);
      if (!IsIdentifier(name)) throw Damaged{};
      set.names.emplace_back(name);
      // Leaves the separator in front, where the next turn demands it. A trailing ", " therefore
      // leads to an empty name, which is refused.
      v.remove_prefix(name.size());
    }
    return set;
  }
  // The inverse of QuotedText: walks over quoted parts and # codes in turn and joins their bytes.
  // A character outside both is damage.
  static std::string Quoted(std::string_view v) {
    std::string out;
    size_t i = 0;
    while (i < v.size()) {
      if (v[i] == '#') {
        size_t j = i + 1;
        // Up to three digits are read, so "#9" is a tab and "#256" is refused as above 255. A
        // fourth digit is left over and fails as a character outside the quotes.
        unsigned code = 0;
        while (j < v.size() && v[j] >= '0' && v[j] <= '9' && j - i <= 3) code = code * 10 + static_cast<unsigned>(v[j++] - '0');
        if (j == i + 1 || code > 255) throw Damaged{};
        out += static_cast<char>(code);
        i = j;
      } else if (v[i] == '\'') {
        ++i;
        for (;;) {
          if (i >= v.size()) throw Damaged{};
          if (v[i] == '\'') {
            if (i + 1 < v.size() && v[i + 1] == '\'') {
              out += '\'';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          out += v[i++];
        }
      } else {
        throw Damaged{};
      }
    }
    return out;
  }
  std::string HexBlock() {
    std::string bytes;
    // The first digit of a pair waiting for its second, or -1 for none. It lives outside the line
    // loop, so a pair may be split across two lines.
    int high = -1;
    for (;;) {
      const std::string_view l = Trim(NextLine());
      for (size_t k = 0; k < l.size(); ++k) {
        const char c = l[k];
        if (c == '}') {
          // A digit without its partner, or text after the brace on the same line, is damage.
          if (high >= 0 || k + 1 != l.size()) throw Damaged{};
          return bytes;
        }
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else throw Damaged{};
        if (high < 0) {
          high = v;
        } else {
          bytes += static_cast<char>(high << 4 | v);
          high = -1;
        }
      }
    }
  }

  std::string_view in_;
  size_t at_ = 0;
};

NativeObject ReadBinaryTree(std::string_view bytes) {
  // Callers have checked HasNativeChartHeader, so there are at least four bytes to skip; with
  // fewer, substr would throw its own exception, which they do not catch.
  BinaryReader r(bytes.substr(4));
  if (r.Take(kSignature.size()) != kSignature) throw Damaged{};
  NativeObject root = r.Object(0);
  // Bytes left after the root mean that the counts and the data disagree.
  if (!r.AtEnd()) throw Damaged{};
  return root;
}

}  // namespace

std::string WriteNativeBinary(const NativeObject& root) {
  std::string out(kHeader, 4);
  out += kSignature;
  BinaryWriter(out).Object(root);
  return out;
}

std::string WriteNativeText(const NativeObject& root) {
  std::string out;
  WriteTextObject(out, root, 0);
  return out;
}

bool HasNativeChartHeader(std::string_view bytes) {
  return bytes.size() >= 4 && bytes[0] == '\x60' && bytes[1] == '\x30';
}

bool IsNativeChartStream(std::string_view bytes) {
  return HasNativeChartHeader(bytes) || (bytes.size() >= 4 && (bytes[0] == 'o' || bytes[0] == 'O'));
}

Status ConvertNativeChartToText(std::string_view bytes, std::string& text) {
  if (!IsNativeChartStream(bytes)) return Status::Error(Text(EngineText::WrongChartFileFormat));
  if (!HasNativeChartHeader(bytes)) {
    // Text is passed on without being parsed, so damage in it shows only in ReadNativeTree.
    text = std::string(bytes);
    return Status::Ok();
  }
  try {
    // The assignment comes after both the read and the write, so a throw leaves the caller's text
    // as it was.
    text = WriteNativeText(ReadBinaryTree(bytes));
  } catch (const Damaged&) {
    return Status::Error(Text(EngineText::InvalidChartFile));
  }
  return Status::Ok();
}

Status ReadNativeTree(std::string_view bytes, NativeObject& root) {
  // Has to come first: IsNativeChartStream refuses empty input too, and would give it the wrong
  // message.
  if (bytes.empty()) return Status::Error(Text(EngineText::EmptyChartFile));
  if (!IsNativeChartStream(bytes)) return Status::Error(Text(EngineText::WrongChartFileFormat));
  try {
    // Either reader builds a complete tree before the assignment, so a throw halfway leaves root
    // unchanged.
    root = HasNativeChartHeader(bytes) ? ReadBinaryTree(bytes) : TextReader(bytes).Root();
  } catch (const Damaged&) {
    return Status::Error(Text(EngineText::InvalidChartFile));
  }
  return Status::Ok();
}

std::string NativeChartFileName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // A dot counts only after the last slash: in "dir.old/chart" it belongs to the folder, so the
  // extension is still added.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return hasExtension ? name : name + "." + Text(EngineText::ChartFileExtension);
}

}  // namespace tarv::chart
