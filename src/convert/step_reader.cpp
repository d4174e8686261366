#include "convert/step_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "convert/element_classes.h"
#include "text/error.h"
#include "text/huge_pages.h"
#include "text/task_group.h"
#include "text/text_helpers.h"

namespace qto::convert {

namespace {

// Entity names are short upper-case words: their length and first and last eight bytes tell them
// apart well enough, without a loop over every byte.
std::uint64_t HashName(std::string_view name) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (name.size() >= 8) {
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    std::memcpy(&head, name.data(), name.size());
  }
  std::uint64_t hash = (head ^ (name.size() * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
  hash ^= (tail + (hash >> 31)) * 0x94D049BB133111EBull;
  return hash ^ (hash >> 29);
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Blanks, line breaks and comments between statements.
size_t SkipSeparators(std::string_view text, size_t pos) {
  while (pos < text.size()) {
    if (IsBlankOrBreak(text[pos])) {
      ++pos;
    } else if (text[pos] == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
      const size_t close = text.find("*/", pos + 2);
      pos = close == std::string_view::npos ? text.size() : close + 2;
    } else {
      break;
    }
  }
  return pos;
}

using geometry::StatementEnd;

// The keyword a non-instance statement begins with (DATA, ENDSEC, FILE_NAME, ...).
std::string_view Keyword(std::string_view statement) {
  size_t n = 0;
  while (n < statement.size()) {
    const char c = statement[n];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') ++n;
    else break;
  }
  return statement.substr(0, n);
}

// An instance's id as written, and its number when it is a whole number (ReadWholeNumber).
struct InstanceId {
  std::string_view text;
  bool whole = false;
  std::int64_t number = 0;
};

// "#", the id, "=", the entity name, "(" and the attributes, handed to `add` (entity, id,
// attributes, where the "#" stands); anything else is passed over.
template <class Add>
void ReadInstance(std::string_view statement, Add&& add) {
  // Both stand a few bytes in: a plain loop beats a library search here. The id is read on the way
  // when it is digits alone, as exporters write it.
  constexpr size_t kSafeDigits = 18;
  size_t equals = 1;
  std::uint64_t value = 0;
  bool digits = true;
  for (; equals < statement.size() && statement[equals] != '='; ++equals) {
    const unsigned digit = static_cast<unsigned char>(statement[equals]) - unsigned{'0'};
    digits = digits && digit <= 9;
    value = value * 10 + digit;
  }
  if (equals == statement.size()) return;
  size_t paren = equals + 1;
  while (paren < statement.size() && statement[paren] != '(') ++paren;
  if (paren == statement.size()) return;
  InstanceId id{TrimBlanksAndBreaks(statement.substr(1, equals - 1))};
  if (digits && equals > 1 && equals - 1 <= kSafeDigits) {
    id.whole = true;
    id.number = static_cast<std::int64_t>(value);
  } else {
    id.whole = ReadWholeNumber(id.text, id.number);
  }
  add(TrimBlanksAndBreaks(statement.substr(equals + 1, paren - equals - 1)), id, statement.substr(paren + 1), statement.data());
}

// Whether an id that is no whole number of 64 bits is one all the same: a sign and digits alone.
bool IsNumberPast64Bits(std::string_view id) {
  if (!id.empty() && (id.front() == '+' || id.front() == '-')) id.remove_prefix(1);
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the reading stands between statements.
struct ReadState {
  bool inData = false;
  bool sawData = false;
  bool ended = false;  // END-ISO-10303-21 read: nothing after it counts
};

// Reads the statements that start before `stop`, from `pos` on. Returns where the next statement
// starts (`stop` itself when the statements before it end there), or the end of the text.
template <class Add, class Report>
size_t ReadStatements(std::string_view text, size_t pos, size_t stop, ReadState& state, Add&& add, Report&& report) {
  while ((pos = SkipSeparators(text, pos)) < stop) {
    const size_t end = StatementEnd(text, pos);
    const std::string_view statement = text.substr(pos, end - pos);
    if (statement.front() == '#') {
      if (state.inData) ReadInstance(statement, add);
    } else {
      const std::string_view keyword = Keyword(statement);
      if (keyword == "DATA") {
        state.inData = state.sawData = true;
      } else if (keyword == "ENDSEC") {
        state.inData = false;
      } else if (keyword == "END-ISO-10303-21") {
        state.ended = true;
        return text.size();
      } else if (state.inData) {
        // Stray bytes before an instance (a broken line, NUL bytes) run into its statement; the
        // instance still starts at its "#", as a line-by-line reading would find it.
        const size_t hash = statement.find('#');
        if (hash != std::string_view::npos) ReadInstance(statement.substr(hash), add);
      }
    }
    pos = end + 1;
    report(pos);
  }
  return std::min(pos, text.size());
}

// An instance with a whole-number id read by a piece: its id, where its "#" stands and the listed
// class it belongs to, so that one list in file order feeds both indexes. 16 bytes, as an instance
// of an unlisted class is kept for the index of every instance alone.
struct InstanceAt {
  static constexpr unsigned kOffsetBits = 40;  // texts up to 1 TB (ReadIfcText checks it)
  std::int64_t id;
  std::uint64_t offset : kOffsetBits;
  std::uint64_t classPlusOne : 64 - kOffsetBits;  // 0: not of a listed class
};
static_assert(sizeof(InstanceAt) == 16);

// Stores an instance of a listed class, and indexes its id when it is a whole number; instances of
// unlisted classes are dropped, those of watched classes counted.
void AddInstance(std::vector<TifcClassItem>& ifcClassItemList, const ClassNameIndex& classNames,
                 TifcIdAndClassList& ifcIdAndClassList, std::string_view entity, const InstanceId& id,
                 std::string_view content, std::vector<size_t>* watchedCounts) {
  const std::int64_t target = classNames.Find(entity);
  if (target < 0) {
    if (watchedCounts && ClassNameIndex::IsWatched(target) && ClassNameIndex::WatchedIndex(target) < watchedCounts->size())
      ++(*watchedCounts)[ClassNameIndex::WatchedIndex(target)];
    return;
  }
  ifcClassItemList[static_cast<size_t>(target)].instances.emplace_back(id.text, content);
  if (id.whole) ifcIdAndClassList.Add(id.number, static_cast<std::uint32_t>(target));
}

// A piece of the text, read as if in the state `state` holds where it starts (a DATA section open,
// for a piece read on a thread of its own): its instances by class and the ids to index (those of
// every instance when asked for, else those of the listed ones), all in file order, to be added
// to the tables once the pieces before it are in.
struct Part {
  size_t begin = 0;
  size_t stop = 0;     // where the next piece starts, or the end of the text
  size_t reached = 0;  // where its reading ended
  ReadState state;
  std::vector<std::vector<TifcInstance>> instances;
  std::vector<InstanceAt> ids;
  std::vector<size_t> watchedCounts;
  std::vector<std::vector<std::int64_t>> gathered;  // by gathered entity, the plain ids met
  size_t hugeIdAt = TextFindings::kNone;  // the first id of digits past 64 bits
  std::string_view hugeId;

  template <class Report>
  void Read(std::string_view text, const ClassNameIndex& classNames, size_t classCount, size_t watchedCount,
            size_t gatheredCount, bool indexEveryInstance, Report&& report) {
    instances.resize(classCount);
    watchedCounts.assign(watchedCount, 0);
    gathered.assign(gatheredCount, {});
    // Room for an instance every 32 bytes, more than real exports write: the list is not copied
    // as it grows, and room never written takes no memory.
    if (stop > begin) {
      ids.reserve((stop - begin) / 32);
      if (indexEveryInstance) AdviseHugePages(ids.data(), ids.capacity() * sizeof(InstanceAt));
    }
    reached = ReadStatements(
        text, begin, stop, state,
        [&](std::string_view entity, const InstanceId& id, std::string_view content, const char* at) {
          const std::int64_t target = classNames.Find(entity);
          const auto offset = static_cast<std::uint64_t>(at - text.data());
          if (!id.whole && hugeIdAt == TextFindings::kNone && IsNumberPast64Bits(id.text)) [[unlikely]] {
            hugeIdAt = offset;
            hugeId = id.text;
          }
          if (target < 0) {
            if (ClassNameIndex::IsWatched(target)) {
              const size_t w = ClassNameIndex::WatchedIndex(target);
              if (w < watchedCount) ++watchedCounts[w];
              else if (id.whole) gathered[w - watchedCount].push_back(id.number);
            }
            if (indexEveryInstance && id.whole) ids.push_back({id.number, offset, 0});
            return;
          }
          instances[static_cast<size_t>(target)].emplace_back(id.text, content);
          if (id.whole) ids.push_back({id.number, offset, static_cast<std::uint64_t>(target) + 1});
        },
        report);
  }
};

// The first instance met whose id an index held already.
struct Repeat {
  size_t at = TextFindings::kNone;
  std::int64_t id = 0;
  void Keep(const Repeat& other) {
    if (other.at < at) *this = other;
  }
};

// Adds a piece's ids to the index of the listed instances and to that of every instance, either
// of them when given; an id the index does not grow by is a repeated one.
void IndexIds(const Part& part, TifcIdAndClassList* listed, geometry::StepInstances* every, Repeat& repeat) {
  for (const InstanceAt& instance : part.ids) {
    if (listed && instance.classPlusOne != 0) {
      const size_t before = listed->size();
      listed->Add(instance.id, static_cast<std::uint32_t>(instance.classPlusOne - 1));
      if (listed->size() == before && repeat.at == TextFindings::kNone) [[unlikely]]
        repeat = {static_cast<size_t>(instance.offset), instance.id};
    }
    if (every) {
      const size_t before = every->size();
      every->Add(instance.id, instance.offset);
      if (every->size() == before && repeat.at == TextFindings::kNone) [[unlikely]]
        repeat = {static_cast<size_t>(instance.offset), instance.id};
    }
  }
}

constexpr std::uint64_t kProgressStep = 8u << 20;

}  // namespace

ClassNameIndex::ClassNameIndex(const std::vector<TifcClassItem>& ifcClassItemList,
                               const std::vector<std::string_view>& watched,
                               const std::vector<std::string_view>& gathered) {
  size_t size = 16;
  while (size < (ifcClassItemList.size() + watched.size() + gathered.size()) * 4) size *= 2;
  slots.resize(size);
  const auto add = [&](std::string name, std::int64_t index) {
    const std::uint64_t hash = HashName(name);
    for (size_t i = hash & (size - 1);; i = (i + 1) & (size - 1)) {
      Slot& slot = slots[i];
      if (slot.classIndex != -1 && slot.hash == hash && slot.name == name) return;  // the first entry holds
      if (slot.classIndex == -1) {
        slot = {std::move(name), hash, index};
        return;
      }
    }
  };
  for (size_t index = 0; index < ifcClassItemList.size(); ++index)
    add(UpperCased(ifcClassItemList[index].IfcClass), static_cast<std::int64_t>(index));
  for (size_t w = 0; w < watched.size(); ++w) add(UpperCased(watched[w]), -2 - static_cast<std::int64_t>(w));
  for (size_t g = 0; g < gathered.size(); ++g)
    add(std::string(gathered[g]), -2 - static_cast<std::int64_t>(watched.size() + g));
}

std::int64_t ClassNameIndex::Find(std::string_view entityName) const {
  const std::uint64_t hash = HashName(entityName);
  const size_t mask = slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots[i];
    if (slot.classIndex == -1) return -1;
    if (slot.hash == hash && slot.name == entityName) return slot.classIndex;
  }
}

namespace {

// Whether the "#" at `at` begins a statement: an id of digits and "=" follow it, and the last byte
// before it other than a blank or a line break ends a statement. The next line of a wrapped
// instance may begin with a reference ("#51);"), which begins nothing.
bool BeginsStatement(std::string_view text, size_t at) {
  size_t i = at + 1;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == at + 1) return false;
  while (i < text.size() && IsBlankOrBreak(text[i])) ++i;
  if (i == text.size() || text[i] != '=') return false;
  size_t before = at;
  while (before > 0 && IsBlankOrBreak(text[before - 1])) --before;
  return before > 0 && text[before - 1] == ';';
}

}  // namespace

std::vector<size_t> PieceStarts(std::string_view text, size_t from, const ReadSplit& split) {
  unsigned parts = split.parts;
  if (parts == 0) parts = static_cast<unsigned>(WorkerCount());
  const size_t length = text.size() - from;
  parts = static_cast<unsigned>(std::min<size_t>(parts, length / std::max<size_t>(split.minPartBytes, 1)));
  std::vector<size_t> starts;
  for (unsigned k = 1; k < parts; ++k) {
    const size_t cut = std::max(from + length / parts * k, starts.empty() ? from : starts.back() + 1);
    size_t line = text.find("\n#", cut);
    while (line != std::string_view::npos && !BeginsStatement(text, line + 1)) line = text.find("\n#", line + 1);
    if (line == std::string_view::npos) break;
    starts.push_back(line + 1);
  }
  return starts;
}

size_t LineOf(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

bool ReadWholeNumber(std::string_view text, std::int64_t& number) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  // Every id is read here, the references of the class files' rows too: eighteen digits cannot
  // overflow, so only longer numbers check each step.
  constexpr size_t kSafeDigits = 18;
  std::uint64_t value = 0;
  const bool safe = text.size() - i <= kSafeDigits;
  for (; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    if (!safe && value > (static_cast<std::uint64_t>(INT64_MAX) - 9) / 10) return false;
    value = value * 10 + digit;
  }
  number = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return true;
}

void IfcItemClassItemInstancesAdd(std::vector<TifcClassItem>& ifcClassItemList,
                                  const ClassNameIndex& classNames,
                                  TifcIdAndClassList& ifcIdAndClassList, std::string_view rec_IfcClass,
                                  std::string_view rec_ID, std::string_view rec_content,
                                  std::vector<size_t>* watchedCounts) {
  InstanceId id{rec_ID};
  id.whole = ReadWholeNumber(rec_ID, id.number);
  AddInstance(ifcClassItemList, classNames, ifcIdAndClassList, rec_IfcClass, id, rec_content, watchedCounts);
}

namespace {

// ReadIfcText, but for what TifcInstance refuses, which ReadIfcText names with the file.
// The first statement of a STEP file is "ISO-10303-21;": returns where the statement after it
// begins, after a byte-order mark some tools write.
size_t AfterFileSignature(std::string_view text, const std::string& path) {
  size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  pos = SkipSeparators(text, pos);
  const size_t end = StatementEnd(text, pos);
  if (end == text.size() || TrimBlanksAndBreaks(text.substr(pos, end - pos)) != "ISO-10303-21")
    throw FileError(path, "not a STEP file: it does not begin with \"ISO-10303-21;\"");
  return end + 1;
}

// The take-off classes the schema does not list: their instances are counted, not kept.
std::vector<std::string_view> WatchedClasses(const std::vector<TifcClassItem>& ifcClassItemList) {
  std::vector<std::string_view> watched;
  const ClassNameIndex listed(ifcClassItemList);
  for (const std::string_view ifcClass : TakeOffClasses())
    if (listed.Find(UpperCased(ifcClass)) < 0) watched.push_back(ifcClass);
  return watched;
}

// One file's reading in pieces: what every piece looks up, and the pieces themselves.
struct PieceReading {
  std::string_view text;
  const ClassNameIndex& classNames;
  size_t classCount;
  size_t watchedCount;
  size_t gatheredCount;
  bool indexEvery;
  std::vector<Part> parts;

  template <class Report>
  void Read(Part& part, const Report& report) const {
    part.Read(text, classNames, classCount, watchedCount, gatheredCount, indexEvery, report);
  }

  // Cuts the text from `pos` into pieces at statements.
  void Cut(size_t pos, const ReadSplit& split) {
    parts.assign(1, Part{});
    parts.front().begin = pos;
    for (size_t start : PieceStarts(text, pos, split)) {
      parts.back().stop = start;
      parts.emplace_back().begin = start;
      parts.back().state.inData = true;
    }
    parts.back().stop = text.size();
  }

  // Reads the pieces after the first on threads of their own while this thread reads the first;
  // the first piece's ids are indexed meanwhile, as it comes first whatever the others hold.
  template <class Report>
  void ReadAll(TifcIdAndClassList& ifcIdAndClassList, geometry::StepInstances* everyInstance,
               const Report& report, Repeat& repeat) {
    TaskGroup readers;  // task k reads piece k + 1
    for (size_t k = 1; k < parts.size(); ++k)
      readers.Run([this, &part = parts[k]] { Read(part, [](size_t) {}); });
    Read(parts.front(), report);
    IndexIds(parts.front(), &ifcIdAndClassList, everyInstance, repeat);
    std::vector<InstanceAt>().swap(parts.front().ids);
    readers.Wait();
  }

  // A piece counts when the reading before it ends where it starts, inside DATA; else it did not
  // start at a statement (a string or a wrapped instance went over the cut, or a section ended)
  // and is read again, from where the reading stands. Pieces after the end of the file are
  // dropped. Returns the state at the end of the reading.
  template <class Report>
  ReadState Settle(const Report& report) {
    ReadState state = parts.front().state;
    size_t used = 1;
    for (; used < parts.size() && !state.ended; ++used) {
      Part& part = parts[used];
      if (parts[used - 1].reached != part.begin || !state.inData) {
        Part again;
        again.begin = parts[used - 1].reached;
        again.stop = part.stop;
        again.state = state;
        Read(again, report);
        part = std::move(again);
      }
      state.inData = part.state.inData;
      state.sawData = state.sawData || part.state.sawData;
      state.ended = part.state.ended;
      report(part.reached);
    }
    parts.resize(used);
    return state;
  }

  // The pieces' ids go into the two indexes on a thread each, in file order, the first entry of a
  // repeated id winning; meanwhile each class's list takes its final size once and the pieces'
  // instances in order, and the watched counts and gathered ids are summed up.
  void Merge(std::vector<TifcClassItem>& ifcClassItemList, TifcIdAndClassList& ifcIdAndClassList,
             geometry::StepInstances* everyInstance, const std::vector<std::string_view>& gathered,
             std::vector<size_t>& watchedCounts, Repeat& repeat) {
    TaskGroup indexing;
    Repeat listedRepeat;
    Repeat everyRepeat;
    indexing.Run([&] {
      for (const Part& part : parts) IndexIds(part, &ifcIdAndClassList, nullptr, listedRepeat);
    });
    if (everyInstance)
      indexing.Run([&] {
        for (const Part& part : parts) IndexIds(part, nullptr, everyInstance, everyRepeat);
      });
    for (size_t c = 0; c < classCount; ++c) {
      std::vector<TifcInstance>& into = ifcClassItemList[c].instances;
      size_t total = into.size();
      for (const Part& part : parts) total += part.instances[c].size();
      into.reserve(total);
      for (Part& part : parts) {
        into.insert(into.end(), part.instances[c].begin(), part.instances[c].end());
        std::vector<TifcInstance>().swap(part.instances[c]);
      }
    }
    for (const Part& part : parts)
      for (size_t w = 0; w < watchedCounts.size(); ++w) watchedCounts[w] += part.watchedCounts[w];
    for (size_t g = 0; g < gathered.size(); ++g) {
      // A listed or watched entity keeps that entry and is not gathered: the pass over the index
      // finds its ids.
      if (classNames.Find(gathered[g]) != -2 - static_cast<std::int64_t>(watchedCount + g)) continue;
      std::vector<std::int64_t> ids;
      for (const Part& part : parts) ids.insert(ids.end(), part.gathered[g].begin(), part.gathered[g].end());
      everyInstance->SetGathered(g, std::move(ids));
    }
    indexing.Wait();
    repeat.Keep(listedRepeat);
    repeat.Keep(everyRepeat);
  }

  // The first piece that holds an id past 64 bits, once the pieces are settled.
  void FindHugeId(TextFindings& findings) const {
    for (const Part& part : parts) {
      if (part.hugeIdAt == TextFindings::kNone) continue;
      findings.hugeIdAt = part.hugeIdAt;
      findings.hugeId = part.hugeId;
      return;
    }
  }
};

// Where the first instance of `id` stands, before `before`: a reading of the text again, for the
// message alone.
size_t FirstInstanceOf(std::string_view text, size_t from, std::int64_t id, size_t before) {
  size_t first = TextFindings::kNone;
  ReadState state;
  ReadStatements(
      text, from, before, state,
      [&](std::string_view, const InstanceId& read, std::string_view, const char* at) {
        if (first == TextFindings::kNone && read.whole && read.number == id) first = static_cast<size_t>(at - text.data());
      },
      [](size_t) {});
  return first;
}

void ReadText(std::string_view text, const std::string& path, std::vector<TifcClassItem>& ifcClassItemList,
              TifcIdAndClassList& ifcIdAndClassList, const Progress& progress, const ReadSplit& split,
              UnlistedInstances* unlisted, geometry::StepInstances* everyInstance, TextFindings* findings) {
  const size_t pos = AfterFileSignature(text, path);
  const std::vector<std::string_view> watched = unlisted ? WatchedClasses(ifcClassItemList)
                                                         : std::vector<std::string_view>{};
  std::vector<size_t> watchedCounts(watched.size(), 0);
  // The entities whose ids the index of every instance asks for.
  std::vector<std::string_view> gathered;
  if (everyInstance) gathered = everyInstance->GatheredEntities();
  const ClassNameIndex classNames(ifcClassItemList, watched, gathered);
  // An instance takes at least eight bytes, so the ids of a file numbered from 1 stay below a
  // tenth of its size; the plain table then costs at most 40% of it.
  const std::int64_t directLimit = std::max<std::int64_t>(1 << 20, static_cast<std::int64_t>(text.size() / 10));
  ifcIdAndClassList.SetDirectLimit(directLimit);
  if (everyInstance) everyInstance->SetText(text, static_cast<size_t>(directLimit));
  if (text.size() >> InstanceAt::kOffsetBits != 0) throw FileError(path, "too large to read: over 1 TB");

  std::uint64_t reported = 0;
  const auto report = [&](size_t at) {
    if (progress && at - reported >= kProgressStep) {
      reported = at;
      progress(std::min(at, text.size()), text.size());
    }
  };
  PieceReading reading{text, classNames, ifcClassItemList.size(), watched.size(), gathered.size(),
                       everyInstance != nullptr, {}};
  reading.Cut(pos, split);
  Repeat repeat;
  reading.ReadAll(ifcIdAndClassList, everyInstance, report, repeat);
  const ReadState state = reading.Settle(report);
  reading.Merge(ifcClassItemList, ifcIdAndClassList, everyInstance, gathered, watchedCounts, repeat);
  if (!state.sawData) throw FileError(path, "not a STEP file: it has no DATA section");
  if (findings) {
    *findings = TextFindings{};
    findings->cutShort = !state.ended;
    findings->dataOpen = state.inData;
    reading.FindHugeId(*findings);
    if (repeat.at != TextFindings::kNone) {
      findings->repeatedAt = repeat.at;
      findings->repeatedId = repeat.id;
      findings->repeatedFirstAt = FirstInstanceOf(text, pos, repeat.id, repeat.at);
    }
  }
  if (progress) progress(text.size(), text.size());
  if (unlisted) {
    *unlisted = UnlistedInstances{};
    for (size_t w = 0; w < watched.size(); ++w) {
      if (watchedCounts[w] == 0) continue;
      unlisted->classes.push_back(watched[w]);
      unlisted->counts.push_back(watchedCounts[w]);
    }
  }
}

}  // namespace

void ReadIfcText(std::string_view text, const std::string& path,
                 std::vector<TifcClassItem>& ifcClassItemList, TifcIdAndClassList& ifcIdAndClassList,
                 const Progress& progress, const ReadSplit& split, UnlistedInstances* unlisted,
                 geometry::StepInstances* everyInstance, TextFindings* findings) {
  try {
    ReadText(text, path, ifcClassItemList, ifcIdAndClassList, progress, split, unlisted, everyInstance, findings);
  } catch (const std::length_error& tooLong) {
    throw FileError(path, tooLong.what());
  }
}

}  // namespace qto::convert
