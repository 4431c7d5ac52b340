// Integer 8x8 inverse transform of the band codec: the separable fast
// algorithm of Loeffler, Ligtenberg and Moschytz in 13-bit fixed point, rows
// first, over coefficients that are already dequantised (natural order).
// The output is 64 samples centred on 0, without level shift or limiting.
#pragma once

void jpeg_idct(const int* coefficients, int* samples);
