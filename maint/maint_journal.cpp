// MAINT.JNL, written, read, marked and removed.
#include "maint/maint_journal.h"

#include <bit>
#include <cstring>

#include "platform/files.h"

namespace kv {

namespace {

constexpr const char* kJournal = "MAINT.JNL";
constexpr char kMagic[] = "KVMJRNL2";
constexpr size_t kPhaseAt = 8;
constexpr size_t kSummedFrom = 12;
constexpr size_t kHeader = 48;
constexpr size_t kDateLength = 10;

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t Get32(const std::string& in, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
  return v;
}

// A check sum of a piece: four lanes over its whole 8-byte words (the
// accounts are megabytes, which a byte at a time would take milliseconds
// over), then its last bytes one at a time, folded into 32 bits.
uint32_t PieceSum(const uint8_t* bytes, size_t size) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15u;
  uint64_t lane[4] = {1, 2, 3, 4};
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t word;
      std::memcpy(&word, bytes + at + 8 * k, 8);
      lane[k] = (lane[k] ^ word) * kOdd;
      lane[k] ^= lane[k] >> 29;
    }
  }
  uint64_t h = size;
  for (uint64_t l : lane) h = (h ^ l) * kOdd;
  for (; at < size; ++at) h = (h ^ bytes[at]) * kOdd;
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

// The journal's check sum, over its three pieces: the header from offset
// 12, the accounts and the free record numbers.
uint32_t CheckSum(const uint8_t* head, size_t headSize, const uint8_t* accounts, size_t accountsSize,
                  const uint8_t* free, size_t freeSize) {
  uint32_t sum = PieceSum(head, headSize);
  sum = sum * 16777619u ^ PieceSum(accounts, accountsSize);
  return sum * 16777619u ^ PieceSum(free, freeSize);
}

std::optional<Journal> Parse(const std::string& bytes) {
  if (bytes.size() < kHeader + 4 || bytes.compare(0, 8, kMagic) != 0) return std::nullopt;
  Journal j;
  const auto phase = static_cast<uint8_t>(bytes[kPhaseAt]);
  if (phase > 2) return std::nullopt;
  j.phase = static_cast<JournalPhase>(phase);
  j.date = bytes.substr(12, kDateLength);
  j.figures.taxRich = std::bit_cast<float>(Get32(bytes, 24));
  j.figures.loanInterest = std::bit_cast<float>(Get32(bytes, 28));
  j.figures.richAccount = static_cast<int16_t>(Get32(bytes, 32) & 0xFFFF);
  j.notesBefore = static_cast<int32_t>(Get32(bytes, 36));
  const uint32_t accounts = Get32(bytes, 40), freeNotes = Get32(bytes, 44);
  const uint64_t size = kHeader + uint64_t{accounts} * 41 + uint64_t{freeNotes} * 4 + 4;
  if (size != bytes.size() || j.notesBefore < 0) return std::nullopt;
  const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t accountsEnd = kHeader + size_t{accounts} * 41;
  const uint32_t sum = CheckSum(raw + kSummedFrom, kHeader - kSummedFrom, raw + kHeader, accountsEnd - kHeader,
                                raw + accountsEnd, bytes.size() - 4 - accountsEnd);
  if (sum != Get32(bytes, bytes.size() - 4)) return std::nullopt;
  j.accounts.assign(bytes.begin() + kHeader, bytes.begin() + static_cast<std::ptrdiff_t>(kHeader + accounts * 41));
  size_t at = kHeader + size_t{accounts} * 41;
  j.freeNotes.reserve(freeNotes);
  for (uint32_t i = 0; i < freeNotes; ++i, at += 4) j.freeNotes.push_back(static_cast<int32_t>(Get32(bytes, at)));
  return j;
}

}  // namespace

void WriteJournal(const Journal& j) {
  std::string head(kMagic, 8);
  Put32(head, static_cast<uint32_t>(j.phase));
  head += j.date.substr(0, kDateLength);
  head.resize(24, '\0');
  Put32(head, std::bit_cast<uint32_t>(j.figures.taxRich));
  Put32(head, std::bit_cast<uint32_t>(j.figures.loanInterest));
  Put32(head, static_cast<uint16_t>(j.figures.richAccount));
  Put32(head, static_cast<uint32_t>(j.notesBefore));
  Put32(head, static_cast<uint32_t>(j.accounts.size() / 41));
  Put32(head, static_cast<uint32_t>(j.freeNotes.size()));
  std::string tail;
  for (int32_t n : j.freeNotes) Put32(tail, static_cast<uint32_t>(n));
  const auto* rawHead = reinterpret_cast<const uint8_t*>(head.data());
  Put32(tail, CheckSum(rawHead + kSummedFrom, head.size() - kSummedFrom, j.accounts.data(), j.accounts.size(),
                       reinterpret_cast<const uint8_t*>(tail.data()), tail.size()));
  // Written in place of any old one, without waiting for the disk: a
  // journal cut short fails its check sum and is dropped, and the bank is
  // not touched before the journal is whole.
  DeleteFile(kJournal);
  RecordFile file;
  file.Open(kJournal, 1, true);
  file.WriteMany(1, static_cast<int32_t>(head.size()), reinterpret_cast<const uint8_t*>(head.data()));
  const auto afterHead = static_cast<int32_t>(head.size() + 1);
  if (!j.accounts.empty()) file.WriteMany(afterHead, static_cast<int32_t>(j.accounts.size()), j.accounts.data());
  file.WriteMany(afterHead + static_cast<int32_t>(j.accounts.size()), static_cast<int32_t>(tail.size()),
                 reinterpret_cast<const uint8_t*>(tail.data()));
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
