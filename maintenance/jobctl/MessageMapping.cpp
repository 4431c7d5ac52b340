// Printer error code to user message: see MessageMapping.h.
#include "maintenance/jobctl/MessageMapping.h"

namespace jobctl {
namespace {

// One fixed pair of error code and message id.
struct Row {
    int code;
    int message;
};

// Searched linearly; the first matching row wins, so a duplicated code would keep its earlier
// message.
constexpr Row kMessages[] = {
    {1, 20},  {3, 19},  {4, 21},  {5, 12},  {6, 10},  {7, 10},  {8, 11},  {9, 11},  {10, 15},
    {11, 13}, {12, 13}, {13, 14}, {14, 14}, {15, 16}, {16, 2},  {17, 2},  {18, 2},  {19, 3},
    {20, 3},  {21, 3},  {22, 4},  {23, 4},  {24, 4},  {25, 5},  {26, 6},  {27, 7},  {28, 8},
    {29, 9},  {34, 46}, {35, 45}, {36, 47}, {37, 48}, {39, 27}, {40, 21}, {41, 36}, {42, 41},
    {43, 42}, {46, 23}, {48, 23}, {50, 32}, {51, 33}, {52, 49}, {53, 34}, {55, 35}, {56, 17},
    {58, 57}, {59, 21}, {60, 50}, {61, 44}, {63, 51}, {64, 52}, {66, 53}, {67, 54}, {68, 55},
    {69, 56}, {71, 58},
};

// Codes 45, 47, 49 and 54 by the recovery and cancel methods.
struct MethodRow {
    // A row applies only when both methods match the configuration.
    int recovery, cancel;
    int code45, code47, code49, code54;
};

constexpr MethodRow kByMethod[] = {
    {0, 0, 24, 24, 29, 38},
    {2, 1, 25, 25, 30, 39},
    {5, 1, 26, 26, 31, 40},
};
// Used when no kByMethod row matches, including the -1 defaults left when keys 97 and 98 are
// absent.
constexpr MethodRow kOtherMethods = {0, 0, 22, 22, 28, 37};

}  // namespace

int MessageForCode(int code, const MessageConfig& config)
{
    // Code 2 depends only on aioDevices: any non-zero value gives message 1, otherwise 0.
    if (code == 2)
        return config.aioDevices != 0 ? 1 : 0;
    if (code == 45 || code == 47 || code == 49 || code == 54) {
        const MethodRow* row = &kOtherMethods;
        // The loop does not stop at a match, so the last matching row wins. For example, recovery
        // 2 and cancel 1 select the second row, so code 47 gives 25.
        for (const MethodRow& r : kByMethod) {
            if (r.recovery == config.recoveryMethod && r.cancel == config.cancelMethod)
                row = &r;
        }
        switch (code) {
        case 45: return row->code45;
        case 47: return row->code47;
        case 49: return row->code49;
        // default is reached only by 54, since the check above admits just four codes.
        default: return row->code54;
        }
    }
    for (const Row& row : kMessages) {
        if (row.code == code)
            return row.message;
    }
    // Codes in neither table answer -1, which MapUIOError returns unchanged.
    return -1;
}

}  // namespace jobctl
