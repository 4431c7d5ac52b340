// CoCo's expansion of a 57-patch set into the 149-patch set: a NeugModel3
// is fitted on the set's cube and single-ink ramps and read out on the
// 5 x 5 x 5 cube; the twelve greys come from the set's neutral ramp and
// the sensitivity patches are taken over.
#include <cstring>
#include <memory>
#include <new>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoMemory.h"
#include "platform/hollund/coco/CoCoPatchSets.h"
#include "platform/hollund/coco/NeugModel3.h"

int CoCo::FillNeug3ModelWithTestData(int n, int r, const tagCOLOR_VAL* xyz57, tagCOLOR_VAL* out) {
  const int cube = n * n * n;
  std::memcpy(out, xyz57, sizeof(tagCOLOR_VAL) * static_cast<std::size_t>(cube));
  // The middle level of each ink alone, cyan, magenta, yellow: fixed for
  // the edge 3.
  const int middle[3] = {9, 3, 1};
  const int full[3] = {(n - 1) * n * n, (n - 1) * n, n - 1};
  int nextUnread = cube;
  tagCOLOR_VAL* ramp = out + cube;
  for (int ink = 0; ink < 3; ++ink, ramp += r) {
    ramp[0] = xyz57[0];
    for (int k = 0; k < r - 2; ++k) {
      ramp[1 + k] = k == (r - 2) / 2 ? xyz57[middle[ink]] : xyz57[nextUnread++];
    }
    ramp[r - 1] = xyz57[full[ink]];
  }
  return 1;
}

int CoCo::GetCmy149From57Data(int count, const void* patches57, tagLAB* out149) {
  using namespace coco_patches;
  if (count != kCount57) {
    return 0;
  }
  constexpr int kRampLength = 7;
  auto lab = TryAllocate<tagLAB>(kCount57);
  auto xyz = TryAllocate<tagCOLOR_VAL>(kCount57);
  auto input = TryAllocate<tagCOLOR_VAL>(kCube57 + 3 * kRampLength);
  std::unique_ptr<NeugModel3> model(new (std::nothrow) NeugModel3);
  if (!lab || !xyz || !input || !model) {
    return 0;
  }
  std::memcpy(lab.get(), patches57, sizeof(tagLAB) * kCount57);
  for (int p = 0; p < kCount57; ++p) {
    model->LabToXyz(lab[p].L, lab[p].a, lab[p].b, &xyz[p].X, &xyz[p].Y, &xyz[p].Z);
  }
  FillNeug3ModelWithTestData(3, kRampLength, xyz.get(), input.get());
  const std::uint8_t gridLevels[3] = {0, 128, 255};
  const std::uint8_t rampLevels[kRampLength] = {0, 42, 84, 128, 168, 210, 255};
  if (!model->SetupModel(3, 3, gridLevels, kRampLength, rampLevels, input.get() + kCube57, input.get())) {
    return 0;
  }
  const float p = 1.0f / model->mPower;
  int index = 0;
  for (int c : kCubeLevels149) {
    for (int m : kCubeLevels149) {
      for (int y : kCubeLevels149) {
        tagLAB& v = out149[index++];
        const tagCOLOR_DC dc = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(m),
                                static_cast<std::uint8_t>(y)};
        model->DcToLab(dc, p, &v.L, &v.a, &v.b);
      }
    }
  }
  auto ramp = TryAllocate<tagLAB>(17);
  if (!ramp) {
    return 0;
  }
  for (int i = 0; i < 9; ++i) {
    ramp[i] = lab[kNeutralRamp57[i]];
  }
  for (int i = 0; i < 12; ++i) {
    out149[kFirstNeutral149 + i] = LinearInterp1DLab(9, 255, ramp.get(), kNeutralLevels149[i]);
  }
  for (int i = 0; i < 12; ++i) {
    out149[kFirstSensitivity149 + i] = lab[kFirstSensitivity57 + i];
  }
  return 1;
}
