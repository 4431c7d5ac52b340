// CoCo's tetrahedral interpolation of a cube of Lab (or per-ink) nodes, with
// which the table edit spreads the 5 x 5 x 5 correction grid over the
// colour table's 17 x 17 x 17 entries, and the integer range limit.
#include "platform/hollund/coco/CoCo.h"

namespace {

// Cell and fraction of one grid coordinate. The last cell reaches max,
// which need not be a multiple of step (255 on a grid of step 64).
void Locate(int value, int step, int max, int gridSize, int* cell, float* fraction) {
  const float f = static_cast<float>(value) / static_cast<float>(step);
  const int last = gridSize - 2;
  if (f > static_cast<float>(last)) {
    *cell = last;
    *fraction = static_cast<float>(value - step * last) / static_cast<float>(max - step * last);
  } else {
    *cell = static_cast<int>(f);
    *fraction = f - static_cast<float>(*cell);
  }
}

}  // namespace

void CoCo::TetrahedralInterp3DLab(int x, int y, int z, int step, int max, int gridSize, const tagLAB* grid,
                                  float* out1, float* out2, float* out3) {
  int cell[3];
  float fraction[3];
  Locate(x, step, max, gridSize, &cell[0], &fraction[0]);
  Locate(y, step, max, gridSize, &cell[1], &fraction[1]);
  Locate(z, step, max, gridSize, &cell[2], &fraction[2]);
  int upper[3];
  for (int a = 0; a < 3; ++a) upper[a] = cell[a] + 1 < gridSize ? cell[a] + 1 : gridSize - 1;

  // Axes by falling fraction: the walk from the lower corner to the upper
  // one goes along them in this order.
  int order[3] = {0, 1, 2};
  for (int i = 0; i < 2; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      if (fraction[order[j]] > fraction[order[i]]) {
        int t = order[i];
        order[i] = order[j];
        order[j] = t;
      }
    }
  }
  auto node = [&](const int* at) -> const tagLAB& { return grid[(at[0] * gridSize + at[1]) * gridSize + at[2]]; };
  int corner[3] = {cell[0], cell[1], cell[2]};
  const tagLAB& c000 = node(corner);
  corner[order[0]] = upper[order[0]];
  const tagLAB& p = node(corner);
  corner[order[1]] = upper[order[1]];
  const tagLAB& q = node(corner);
  corner[order[2]] = upper[order[2]];
  const tagLAB& c111 = node(corner);

  const float f1 = fraction[order[0]];
  const float f2 = fraction[order[1]];
  const float f3 = fraction[order[2]];
  *out1 = c000.L + f1 * (p.L - c000.L) + f2 * (q.L - p.L) + f3 * (c111.L - q.L);
  *out2 = c000.a + f1 * (p.a - c000.a) + f2 * (q.a - p.a) + f3 * (c111.a - q.a);
  *out3 = c000.b + f1 * (p.b - c000.b) + f2 * (q.b - p.b) + f3 * (c111.b - q.b);
}

int CoCo::SetIntDataToRange(int v, int low, int high) {
  if (v < low) return low;
  if (v > high) return high;
  return v;
}
