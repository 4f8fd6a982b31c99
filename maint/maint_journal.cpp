// MAINT.JNL, written, read, marked and removed.
#include "maint/maint_journal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "bank/bank_state.h"
#include "platform/files.h"

namespace kv {

namespace {

constexpr const char* kJournal = "MAINT.JNL";
constexpr char kMagic[] = "KVMJRNL3";
constexpr size_t kPhaseAt = 8;
constexpr size_t kSummedFrom = 12;
constexpr size_t kHeader = 52;
constexpr size_t kDateLength = 10;
// The part of a record after its name: its eight 16-bit figures.
constexpr size_t kFigures = kAccountLength - kAcctNameWidth;

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Checks no bounds: in must hold four bytes from at, which Parse makes sure of by its size tests.
uint32_t Get32(const std::string& in, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
  return v;
}

// The check sum, taken over the bytes as they are given in pieces of any
// size: 8-byte words into four lanes in turn (the figures are half a
// megabyte, which a byte at a time would take milliseconds over), then the
// last bytes one at a time, folded into 32 bits.
class CheckSum {
 public:
  void Add(const uint8_t* bytes, size_t size) {
    size_ += size;
    while (size > 0 && held_ > 0) {
      word_[held_++] = *bytes++;
      --size;
      if (held_ == 8) {
        Word(word_);
        held_ = 0;
      }
    }
    for (; size >= 8; bytes += 8, size -= 8) Word(bytes);
    std::memcpy(word_ + held_, bytes, size);
    held_ += size;
  }
  uint32_t Value() const {
    uint64_t h = size_;
    for (uint64_t l : lane_) h = (h ^ l) * kOdd;
    for (size_t i = 0; i < held_; ++i) h = (h ^ word_[i]) * kOdd;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
  }

 private:
  static constexpr uint64_t kOdd = 0x9E3779B97F4A7C15u;
  void Word(const uint8_t* bytes) {
    uint64_t w;
    std::memcpy(&w, bytes, 8);
    uint64_t& lane = lane_[words_++ & 3];
    lane = (lane ^ w) * kOdd;
    lane ^= lane >> 29;
  }
  uint64_t lane_[4] = {1, 2, 3, 4};
  uint64_t words_ = 0, size_ = 0;
  uint8_t word_[8] = {};
  size_t held_ = 0;
};

uint32_t CheckSumOf(const std::string& bytes, size_t end) {
  CheckSum sum;
  sum.Add(reinterpret_cast<const uint8_t*>(bytes.data()) + kSummedFrom, end - kSummedFrom);
  return sum.Value();
}

// The accounts as the run read them, from the journal's figures and freed
// names (at figures and names in bytes) over the names in ACCOUNTS.DAT
// now; false when the names do not match the figures.
bool Rebuild(const std::string& bytes, size_t figures, size_t names, uint32_t count, uint32_t freed,
             std::vector<uint8_t>& accounts) {
  accounts = gBank.Accounts.ReadAll();
  accounts.resize(size_t{count} * kAccountLength, ' ');
  uint32_t named = 0;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* record = accounts.data() + i * kAccountLength;
    std::memcpy(record + kAcctNameWidth, bytes.data() + figures + i * kFigures, kFigures);
    if (!FreedByDay(record)) continue;
    if (named == freed) return false;
    std::memcpy(record, bytes.data() + names + size_t{named++} * kAcctNameWidth, kAcctNameWidth);
  }
  return named == freed;
}

// The header both versions share, up to the free record count; false when
// its phase is none of the three.
bool ParseHead(const std::string& bytes, Journal& j) {
  const auto phase = static_cast<uint8_t>(bytes[kPhaseAt]);
  if (phase > 2) return false;
  j.phase = static_cast<JournalPhase>(phase);
  j.date = bytes.substr(12, kDateLength);
  j.figures.taxRich = std::bit_cast<float>(Get32(bytes, 24));
  j.figures.loanInterest = std::bit_cast<float>(Get32(bytes, 28));
  j.figures.richAccount = static_cast<int16_t>(Get32(bytes, 32) & 0xFFFF);
  j.notesBefore = static_cast<int32_t>(Get32(bytes, 36));
  return j.notesBefore >= 0;
}

void ParseFreeNotes(const std::string& bytes, size_t at, uint32_t count, Journal& j) {
  j.freeNotes.reserve(count);
  for (uint32_t i = 0; i < count; ++i, at += 4) j.freeNotes.push_back(static_cast<int32_t>(Get32(bytes, at)));
}

// A journal of the first version: the accounts whole.
std::optional<Journal> ParseFirstVersion(const std::string& bytes) {
  constexpr size_t kFirstHeader = 48;
  if (bytes.size() < kFirstHeader + 4) return std::nullopt;
  uint32_t sum = 2166136261u;  // FNV-1a
  for (size_t i = kSummedFrom; i < bytes.size() - 4; ++i) sum = (sum ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
  if (sum != Get32(bytes, bytes.size() - 4)) return std::nullopt;
  Journal j;
  if (!ParseHead(bytes, j)) return std::nullopt;
  const uint32_t accounts = Get32(bytes, 40), freeNotes = Get32(bytes, 44);
  if (kFirstHeader + uint64_t{accounts} * kAccountLength + uint64_t{freeNotes} * 4 + 4 != bytes.size()) {
    return std::nullopt;
  }
  const size_t end = kFirstHeader + size_t{accounts} * kAccountLength;
  j.accounts.assign(bytes.begin() + kFirstHeader, bytes.begin() + static_cast<std::ptrdiff_t>(end));
  ParseFreeNotes(bytes, end, freeNotes, j);
  return j;
}

std::optional<Journal> Parse(const std::string& bytes) {
  if (bytes.compare(0, 8, "KVMJRNL1") == 0) return ParseFirstVersion(bytes);
  if (bytes.size() < kHeader + 4 || bytes.compare(0, 8, kMagic) != 0) return std::nullopt;
  Journal j;
  if (!ParseHead(bytes, j)) return std::nullopt;
  const uint32_t accounts = Get32(bytes, 40), freeNotes = Get32(bytes, 44), freed = Get32(bytes, 48);
  const uint64_t size = kHeader + uint64_t{accounts} * kFigures + uint64_t{freed} * kAcctNameWidth +
                        uint64_t{freeNotes} * 4 + 4;
  if (size != bytes.size() || freed > accounts) return std::nullopt;
  if (CheckSumOf(bytes, bytes.size() - 4) != Get32(bytes, bytes.size() - 4)) return std::nullopt;
  const size_t names = kHeader + size_t{accounts} * kFigures;
  size_t at = names + size_t{freed} * kAcctNameWidth;
  if (!Rebuild(bytes, kHeader, names, accounts, freed, j.accounts)) return std::nullopt;
  ParseFreeNotes(bytes, at, freeNotes, j);
  return j;
}

}  // namespace

void WriteJournal(const Journal& j) {
  const size_t count = j.accounts.size() / kAccountLength;
  // The names the run replaces, and the free record numbers.
  std::string tail;
  uint32_t freed = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* record = j.accounts.data() + i * kAccountLength;
    if (!FreedByDay(record)) continue;
    tail.append(reinterpret_cast<const char*>(record), kAcctNameWidth);
    ++freed;
  }
  for (int32_t n : j.freeNotes) Put32(tail, static_cast<uint32_t>(n));
  std::string head(kMagic, 8);
  Put32(head, static_cast<uint32_t>(j.phase));
  head += j.date.substr(0, kDateLength);
  head.resize(24, '\0');
  Put32(head, std::bit_cast<uint32_t>(j.figures.taxRich));
  Put32(head, std::bit_cast<uint32_t>(j.figures.loanInterest));
  Put32(head, static_cast<uint16_t>(j.figures.richAccount));
  Put32(head, static_cast<uint32_t>(j.notesBefore));
  Put32(head, static_cast<uint32_t>(count));
  Put32(head, static_cast<uint32_t>(j.freeNotes.size()));
  Put32(head, freed);
  // Written in place of any old one, without waiting for the disk: a
  // journal cut short fails its check sum and is dropped, and the bank is
  // not touched before the journal is whole. The figures go in pieces of
  // 64 KB, gathered from the records.
  DeleteFile(kJournal);
  RecordFile file;
  file.Open(kJournal, 1, true);
  CheckSum sum;
  int32_t at = 1;
  auto put = [&](const uint8_t* bytes, size_t size, bool summed) {
    if (summed) sum.Add(bytes, size);
    file.WriteMany(at, static_cast<int32_t>(size), bytes);
    at += static_cast<int32_t>(size);
  };
  const auto* rawHead = reinterpret_cast<const uint8_t*>(head.data());
  put(rawHead, kSummedFrom, false);
  put(rawHead + kSummedFrom, head.size() - kSummedFrom, true);
  constexpr size_t kPieceRecords = 4096;
  const std::unique_ptr<uint8_t[]> piece(new uint8_t[kPieceRecords * kFigures]);
  for (size_t first = 0; first < count; first += kPieceRecords) {
    const size_t n = std::min(kPieceRecords, count - first);
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(piece.get() + i * kFigures, j.accounts.data() + (first + i) * kAccountLength + kAcctNameWidth,
                  kFigures);
    }
    put(piece.get(), n * kFigures, true);
  }
  sum.Add(reinterpret_cast<const uint8_t*>(tail.data()), tail.size());
  Put32(tail, sum.Value());
  put(reinterpret_cast<const uint8_t*>(tail.data()), tail.size(), false);
  file.Close();
}

std::optional<Journal> ReadJournal() {
  if (!IsFile(kJournal)) return std::nullopt;
  std::optional<Journal> j = Parse(ReadWholeFile(kJournal));
  if (!j) DropJournal();
  return j;
}

void MarkJournal(JournalPhase phase) {
  // The journal as a file of one-byte records: the phase is record 9.
  RecordFile file;
  file.Open(kJournal, 1, false);
  const auto byte = static_cast<uint8_t>(phase);
  file.Write(static_cast<int32_t>(kPhaseAt + 1), &byte);
  file.Close();
}

void DropJournal() { DeleteFile(kJournal); }

}  // namespace kv
