// The recipes whose rows the routines sweep in pairs (RowPairLanes.h), as
// HOLLUND_ROW_PAIR_RECIPE(recipe) lines for the files that build the row-
// pair sweeps to expand. No include guard: each of those files includes it
// once, after defining the macro.
HOLLUND_ROW_PAIR_RECIPE(recipes::kCMYK22_050100_Mixed_DovoVovo_4)
