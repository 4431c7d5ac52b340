// Printer error and alert codes that the status library queues and the
// print-engine library's error handlers turn into user messages. The codes
// are numbers the two libraries agree on; only those that code refers to by
// meaning get a name, the rest appear as numbers in the decoding tables.
#pragma once

#include <cstdint>

enum COMM_ErrCode : std::int32_t {
    COMM_NO_ERROR = 0,              // also what an empty error queue answers
    COMM_JOBS_NOT_COMPLETED = 38,   // the printer reports no completed job
    COMM_WRONG_PRINTER = 39,        // printer id differs from the configured one
    COMM_LOCK_REFUSED = 40,
    COMM_NO_COMMUNICATION = 41,     // no reply, or nothing to compare ids with
    COMM_FLUSH_DRAINED = 70,        // the printer has swallowed the cancelled job
    COMM_CART_COMBINATION = 71,
};
