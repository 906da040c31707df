// Column chunks of the undo snapshots.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "model/survey.h"

namespace tarv {

// Holds a measurement table as read-only column chunks, so that successive snapshots can share the
// columns that did not change. Of turns each block of kChunkRows rows into kCols columns, compares
// each with the previous snapshot's chunk at the same place, and either shares that chunk or
// encodes a new one. Column c of block k lies at chunks_[k * kCols + c], an order that the readers
// below rely on. Values travel as 64-bit patterns, so that -0 and NaN come back bit for bit.
class SharedRows::Chunk {
 public:
  enum class Kind : std::uint8_t { Constant, Int8, Int16, Int32, Float, Double };

  // The narrowest form that gives back every bit of `bits`.
  explicit Chunk(const std::uint64_t* bits, std::size_t n) : count_(static_cast<std::uint32_t>(n)) {
    bool constant = true, integral = true, single = true;
    std::int64_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t b = bits[i];
      // Bits are compared, not values: 0 and -0 together are not constant, while a column of one
      // repeated NaN pattern is.
      constant = constant && b == bits[0];
      const double d = std::bit_cast<double>(b);
      if (integral) {
        // -0, NaN and fractions fail the round trip; the range test keeps the cast defined.
        if (d >= -2147483648.0 && d <= 2147483647.0) {
          const auto v = static_cast<std::int32_t>(d);
          if (std::bit_cast<std::uint64_t>(static_cast<double>(v)) == b) {
            lo = i == 0 ? v : std::min<std::int64_t>(lo, v);
            hi = i == 0 ? v : std::max<std::int64_t>(hi, v);
          } else {
            integral = false;
          }
        } else {
          integral = false;
        }
      }
      if (single) {
        // 0.5 comes back from float unchanged and keeps `single` true; 0.1 comes back with other
        // bits and rules Float out for the whole chunk.
        const float f = static_cast<float>(d);
        single = std::bit_cast<std::uint64_t>(static_cast<double>(f)) == b;
      }
      // With all three ruled out only Double is left, so the remaining values need no look. lo and
      // hi then cover just the first part of the chunk, which is harmless because they are read
      // only while `integral` holds.
      if (!constant && !integral && !single) break;
    }
    // Tested from the narrowest form up. Values 0, 100, 200 are integral but 200 exceeds 127, so
    // they take Int16 at two bytes each; 0 and 40000 need Int32.
    if (constant) {
      kind_ = Kind::Constant;
      // An empty chunk ends up here too, and has no bits[0] to read.
      constant_ = n ? bits[0] : 0;
    } else if (integral && lo >= INT8_MIN && hi <= INT8_MAX) {
      Store<std::int8_t>(Kind::Int8, bits, [](double d) { return static_cast<std::int8_t>(d); });
    } else if (integral && lo >= INT16_MIN && hi <= INT16_MAX) {
      Store<std::int16_t>(Kind::Int16, bits, [](double d) { return static_cast<std::int16_t>(d); });
    } else if (integral) {
      Store<std::int32_t>(Kind::Int32, bits, [](double d) { return static_cast<std::int32_t>(d); });
    } else if (single) {
      Store<float>(Kind::Float, bits, [](double d) { return static_cast<float>(d); });
    } else {
      kind_ = Kind::Double;
      data_.reset(new std::byte[n * sizeof(std::uint64_t)]);
      std::memcpy(data_.get(), bits, n * sizeof(std::uint64_t));
    }
  }

  std::size_t size() const { return count_; }

  // `out` needs room for size() values; a shorter last chunk leaves the rest of the buffer as it
  // was.
  void Decode(std::uint64_t* out) const {
    switch (kind_) {
      case Kind::Constant:
        std::fill(out, out + count_, constant_);
        break;
      case Kind::Int8:
        Load<std::int8_t>(out);
        break;
      case Kind::Int16:
        Load<std::int16_t>(out);
        break;
      case Kind::Int32:
        Load<std::int32_t>(out);
        break;
      case Kind::Float:
        Load<float>(out);
        break;
      case Kind::Double:
        std::memcpy(out, data_.get(), count_ * sizeof(std::uint64_t));
        break;
    }
  }

  // Reads one value without expanding the chunk; i must be below size(). Double leaves the switch
  // for the memcpy, because its bytes are the raw patterns and need no widening.
  std::uint64_t At(std::size_t i) const {
    switch (kind_) {
      case Kind::Constant:
        return constant_;
      case Kind::Int8:
        return Bits(reinterpret_cast<const std::int8_t*>(data_.get())[i]);
      case Kind::Int16:
        return Bits(reinterpret_cast<const std::int16_t*>(data_.get())[i]);
      case Kind::Int32:
        return Bits(reinterpret_cast<const std::int32_t*>(data_.get())[i]);
      case Kind::Float:
        return Bits(reinterpret_cast<const float*>(data_.get())[i]);
      case Kind::Double:
        break;
    }
    std::uint64_t b;
    std::memcpy(&b, data_.get() + i * sizeof(std::uint64_t), sizeof b);
    return b;
  }

  // Object plus payload: 1000 values as Int16 add 2000 bytes, a constant chunk adds none.
  std::size_t Bytes() const {
    std::size_t width = 0;
    switch (kind_) {
      case Kind::Constant: width = 0; break;
      case Kind::Int8: width = 1; break;
      case Kind::Int16: width = 2; break;
      case Kind::Int32: case Kind::Float: width = 4; break;
      case Kind::Double: width = 8; break;
    }
    return sizeof(*this) + width * count_;
  }

 private:
  // Widening to double is exact for each stored type, which makes this the inverse of the
  // narrowing in Store.
  template <typename T>
  static std::uint64_t Bits(T v) { return std::bit_cast<std::uint64_t>(static_cast<double>(v)); }

  // Needs count_ set beforehand, which the constructor's initializer list does. The narrowing
  // loses nothing, since the constructor picks T only after checking every value.
  template <typename T, typename Narrow>
  void Store(Kind kind, const std::uint64_t* bits, Narrow narrow) {
    kind_ = kind;
    data_.reset(new std::byte[count_ * sizeof(T)]);
    T* to = reinterpret_cast<T*>(data_.get());
    for (std::size_t i = 0; i < count_; ++i) to[i] = narrow(std::bit_cast<double>(bits[i]));
  }

  template <typename T>
  void Load(std::uint64_t* out) const {
    const T* from = reinterpret_cast<const T*>(data_.get());
    for (std::size_t i = 0; i < count_; ++i) out[i] = Bits(from[i]);
  }

  Kind kind_ = Kind::Constant;
  std::uint32_t count_ = 0;
  std::uint64_t constant_ = 0;
  // Stays null for Constant, whose value is in constant_.
  std::unique_ptr<std::byte[]> data_;
};

namespace {

constexpr std::size_t kCols = static_cast<std::size_t>(kRowColumns);

}  // namespace

// Gathers the row from one chunk per column, so for a whole table CopyTo does far less work.
MeasurementRow SharedRows::operator[](std::size_t i) const {
  MeasurementRow row;
  const std::size_t k = i / kChunkRows;
  const std::size_t j = i % kChunkRows;
  for (std::size_t c = 0; c < kCols; ++c) row.values()[c] = std::bit_cast<double>(chunks_[k * kCols + c]->At(j));
  return row;
}

SharedRows SharedRows::Of(const MeasurementTable& table, const SharedRows* previous) {
  SharedRows out;
  out.count_ = table.size();
  const std::size_t chunks = out.ChunkCount();
  out.chunks_.reserve(chunks * kCols);
  // A chunk's rows turned into columns in one pass in memory order: gathering one
  // column at a time strides through the chunk once per column. The columns are
  // spaced a line apart more than their length, so that they do not share cache sets.
  constexpr std::size_t kColumnStride = kChunkRows + 8;
  // Reused for each block. After a short last block the tails still hold the block before, so
  // nothing may read a column past n.
  std::vector<std::uint64_t> columns(kCols * kColumnStride);
  std::uint64_t old[kChunkRows];
  for (std::size_t k = 0; k < chunks; ++k) {
    const std::size_t first = k * kChunkRows;
    // Only the last block can be short: kChunkRows + 3 rows give a second block with n = 3.
    const std::size_t n = std::min(kChunkRows, table.size() - first);
    const MeasurementRow* rows = table.data() + first;
    std::uint64_t* to = columns.data();
    for (std::size_t j = 0; j < n; ++j) {
      const double* values = rows[j].values().data();
      for (std::size_t c = 0; c < kCols; ++c) std::memcpy(to + c * kColumnStride + j, values + c, sizeof(double));
    }
    // All columns of a block have equal length, so column 0 speaks for them. A last block that
    // grew or shrank is encoded afresh.
    const bool comparable = previous && k < previous->ChunkCount() &&
                            previous->chunks_[k * kCols]->size() == n;
    for (std::size_t c = 0; c < kCols; ++c) {
      const std::uint64_t* bits = columns.data() + c * kColumnStride;
      if (comparable) {
        const auto& prior = previous->chunks_[k * kCols + c];
        prior->Decode(old);
        // A bitwise match, so a change from 0 to -0 gives a new chunk. On a match only the pointer
        // is copied and both snapshots own the chunk.
        if (std::memcmp(old, bits, n * sizeof(std::uint64_t)) == 0) {
          out.chunks_.push_back(prior);
          continue;
        }
      }
      out.chunks_.push_back(std::make_shared<const Chunk>(bits, n));
    }
  }
  return out;
}

void SharedRows::CopyTo(MeasurementTable& table) const {
  // The old rows are dropped before the new ones are allocated, so that both need not be in memory
  // at once.
  table.clear();
  table.shrink_to_fit();
  table.resize(count_);
  std::uint64_t bits[kChunkRows];
  const std::size_t chunks = ChunkCount();
  for (std::size_t k = 0; k < chunks; ++k) {
    MeasurementRow* rows = table.data() + k * kChunkRows;
    for (std::size_t c = 0; c < kCols; ++c) {
      const Chunk& chunk = *chunks_[k * kCols + c];
      chunk.Decode(bits);
      for (std::size_t j = 0; j < chunk.size(); ++j) rows[j].values()[c] = std::bit_cast<double>(bits[j]);
    }
  }
}

// Compares only the listed columns, each of which must be a valid column index; a different row
// count is a difference at once. Without exactBits, 0 equals -0 and any NaN equals any other NaN.
bool SharedRows::SameColumns(const MeasurementTable& table, const std::vector<std::int32_t>& columns,
                             bool exactBits) const {
  if (table.size() != count_) return false;
  std::uint64_t bits[kChunkRows];
  const std::size_t chunks = ChunkCount();
  for (std::size_t k = 0; k < chunks; ++k) {
    const MeasurementRow* rows = table.data() + k * kChunkRows;
    for (std::int32_t col : columns) {
      const auto c = static_cast<std::size_t>(col);
      const Chunk& chunk = *chunks_[k * kCols + c];
      chunk.Decode(bits);
      const std::uint64_t* then = bits;
      for (std::size_t j = 0; j < chunk.size(); ++j) {
        const double a = rows[j].values()[c];
        if (std::bit_cast<std::uint64_t>(a) == then[j]) continue;
        if (exactBits) return false;
        const double b = std::bit_cast<double>(then[j]);
        if (a == b || (a != a && b != b)) continue;
        return false;
      }
    }
  }
  return true;
}

// `seen` carries the chunks already counted from one snapshot to the next, so a shared chunk is
// charged once. If a second snapshot shares all but one chunk with the first, it adds that chunk
// and its own pointer array.
std::size_t SharedRows::HeldBytes(std::vector<const void*>& seen) const {
  std::size_t bytes = chunks_.capacity() * sizeof(chunks_[0]);
  std::vector<const void*> mine;
  mine.reserve(chunks_.size());
  for (const auto& chunk : chunks_) mine.push_back(chunk.get());
  std::sort(mine.begin(), mine.end());
  mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
  // Each call appends its own pointers at the end, which breaks the order binary_search needs,
  // hence the sort on every entry.
  std::sort(seen.begin(), seen.end());
  for (const void* p : mine) {
    if (std::binary_search(seen.begin(), seen.end(), p)) continue;
    // The control block and chunk live in one allocation of make_shared.
    bytes += static_cast<const Chunk*>(p)->Bytes() + 2 * sizeof(void*);
  }
  seen.insert(seen.end(), mine.begin(), mine.end());
  return bytes;
}

}  // namespace tarv
