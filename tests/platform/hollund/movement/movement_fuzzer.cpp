// Fuzz target of the family-r paper-advance planner: any bytes as a run of
// set-ups and moves. The bytes choose the step lists (their counts from 0
// past the tables' sizes, any values), the unit, the underfeed divisor and
// factor, the bottom-of-page and edge-to-edge values, then a run of moves
// at positions that follow the advances or jump anywhere. Every list sits
// in a buffer of exactly its count, so a read past one shows; a set-up that
// loops shows as a timeout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hollund/movement/HollundMovement.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  std::uint32_t Long() { return Word() | static_cast<std::uint32_t>(Word()) << 16; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

std::vector<unsigned short> Shorts(Input& in, std::size_t count) {
  std::vector<unsigned short> v(count);
  for (auto& x : v) x = in.Word();
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  HollundMovement planner;
  Movement& m = planner;
  while (!in.Empty()) {
    const std::uint8_t count = in.Byte() % 72;
    std::vector<unsigned int> steps(count);
    for (auto& s : steps) s = (in.Byte() & 1) ? in.Long() : in.Byte();
    const unsigned short unit = (in.Byte() & 1) ? in.Word() : in.Byte() % 5;
    unsigned short minPair[2] = {in.Word(), in.Word()};
    unsigned short maxPair[2] = {in.Word(), in.Word()};
    const int divisor = static_cast<int>(in.Long());
    const unsigned int factor = in.Long();
    m.InitializeMovement(steps.data(), count, unit, minPair, maxPair, divisor, factor);

    const std::uint8_t bopCount = in.Byte() % 72;
    std::vector<unsigned short> bop = Shorts(in, bopCount);
    const unsigned int length = in.Long() % 200000;
    const unsigned int distance = in.Word();
    m.InitializeBOPMovement(bop.data(), bopCount, distance, in.Byte(), length - distance, length);
    m.GetMovesThisPage();

    // Bit 0 sets the page up edge to edge; bit 1 asks for edge-to-edge moves
    // even on a page without that set-up.
    const std::uint8_t kind = in.Byte();
    const bool e2e = (kind & 1) != 0;
    const bool e2eMoves = (kind & 3) != 0;
    if (e2e) {
      const std::uint8_t topCount = in.Byte() % 20;
      const std::uint8_t bottomCount = in.Byte() % 20;
      std::vector<unsigned short> top = Shorts(in, topCount);
      std::vector<unsigned short> bottom = Shorts(in, bottomCount);
      unsigned short e2eMin[2] = {in.Word(), in.Word()};
      unsigned short e2eMax[2] = {in.Word(), in.Word()};
      const unsigned int u = unit == 0 ? 1u : unit;
      m.InitializeE2EMovement(104 * u, 264 * u, length - 600 * u, length - 360 * u, e2eMin, e2eMax, bottomCount,
                              bottom.data(), e2eMin, e2eMax, topCount, top.data());
    }

    int pos = -1;
    const int moves = in.Byte() * 4;
    for (int i = 0; i < moves; ++i) {
      const std::uint8_t how = in.Byte();
      if (how == 0xFF) pos = static_cast<int>(in.Long());
      if (how == 0xFE) m.ResetPrinter();
      const unsigned short advance = e2eMoves ? m.GetVerticalMovementE2E(pos) : m.GetVerticalMovement(pos);
      m.GetMinNozzle(CL_SLOT1);
      m.GetMaxNozzle(CL_SLOT2);
      m.GetUnderfeedAdjust();
      m.CalculateUnderfeedAdjust(advance);
      pos = static_cast<int>(static_cast<unsigned int>(pos) + advance);
    }
  }
  return 0;
}
