// Where each quantity goes. A quantity reaches an object through the element quantities that hold
// it (the set "") and the objects those describe ("IfcRelDefinesByProperties"); exporters share both
// ways, so a quantity goes to the quantity row of every space and building element reached so.
// The targets of every quantity class are worked out together, by one merge of the element
// quantities, in id order, with the sorted set of the objects they describe (bisections per
// quantity cost more in cache misses than the rest of the load), and the quantity class files of a
// load share them. The parts of the element quantities are never sorted: each element quantity's
// row gives them side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/project_model.h"
#include "load/layer.h"

namespace qto::load {

// The set that names each element quantity: relating "IfcElementQuantity" and its id, related the
// element quantity's name (the name stands where a class would).
inline constexpr std::string_view kElementQuantityNames = "IfcElementQuantity_Name";

class QuantityTargets {
 public:
  // 16 bytes: a model has a target for every quantity of every object, hundreds of thousands.
  struct Target {
    uint32_t row = 0;    // in SpaceQuantity or BldgElementQuantity
    bool space = false;  // which of the two
    SourceCode source = 0;  // of the element quantity that gives the value
    uint32_t next = 0;   // next target of the same quantity, + 1; 0 ends the chain
    uint32_t key = 0;    // the quantity's class, + 1
  };
  static_assert(sizeof(Target) == 16);

  // The source code of each element quantity name (the set "IfcElementQuantity_Name" names them);
  // a name without a code gives nothing.
  using SourceCodes = std::unordered_map<std::string_view, SourceCode>;

  // Works the targets out from the model's sets (those of the definitions and of the names
  // sorted); `isBldgElementClass` tells the classes whose objects have building-element quantity
  // rows. Without `codes`, every value is written
  // unranked (code 0).
  void Make(const ProjectModel& model, const std::function<bool(std::string_view)>& isBldgElementClass,
            const SourceCodes* codes = nullptr);
  bool made() const { return made_; }
  void Reset() { *this = QuantityTargets{}; }

  // The first target of the quantity of that class and id, + 1; 0 when it has none.
  uint32_t First(std::string_view ifcClass, std::string_view id) const { return First(KeyOf(ifcClass), id); }
  // The same with the class's key, for a caller that asks for many quantities of one class.
  uint32_t KeyOf(std::string_view ifcClass) const;
  uint32_t First(uint32_t key, std::string_view id) const;
  const Target& operator[](uint32_t handle) const { return targets_[handle - 1]; }

 private:
  // One quantity: its id is a view into the relation set, which no quantity load changes; the
  // slot keeps the first eight bytes and the length, so that a lookup of a short id (ids are
  // numbers) touches one slot and no text.
  struct Slot {
    uint64_t shortId = 0;
    uint32_t head = 0;  // first target, + 1; 0: a free slot
    uint32_t key = 0;   // class, + 1
    std::string_view id;
  };
  size_t SlotOf(uint32_t key, std::string_view id, uint64_t shortId) const;
  void GrowSlots();
  // The chain head of the quantity, in the table by number or in the slots.
  uint32_t& HeadOf(uint32_t key, std::string_view id);
  void Add(uint32_t key, std::string_view id, uint32_t row, bool space, SourceCode source);

  bool made_ = false;
  std::vector<std::string_view> classes_;  // quantity classes seen, key - 1 each
  // Instance ids are numbers, and the quantity class files list them in ascending order: a table
  // by number is read almost in sequence, where hashed slots miss the cache on every quantity. A
  // quantity whose id is no plain number, lies beyond the table or shares its number with a
  // quantity of another class goes to the slots.
  //
  // The quantities are a small part of a model's instances, so the table keeps a bit per number
  // (set for the numbers of quantities) and one head per set bit, in number order: a number's
  // head is at the count of set bits below it, which the count before its word and one popcount
  // give.
  std::vector<uint64_t> numberBits_;
  std::vector<uint32_t> bitsBefore_;  // per word of numberBits_: the set bits of the words before
  std::vector<uint32_t> byNumber_;    // per set bit: first target + 1 of that quantity, 0: none
  // The head of that number in the table, or null when the table has no place for it.
  uint32_t* TableHead(int64_t number);
  const uint32_t* TableHead(int64_t number) const;
  std::vector<Slot> slots_;         // open addressing, a power of two long, at most half used
  size_t usedSlots_ = 0;
  std::vector<Target> targets_;
};

}  // namespace qto::load
