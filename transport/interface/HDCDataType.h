// Type tag of a transport write and of every record that passes a link of
// the connection chain.
#pragma once

enum tagHDCDataType {
  HDC_JOB_DATA = 0,          // job data, queued when buffering is on, never wrapped
  HDC_PLAIN_DATA = 1,        // passed down unchanged by every layer
  HDC_COMMAND_DATA = 2,      // wrapped into one packet, acknowledged before the write returns
  HDC_WRAPPED_JOB_DATA = 3,  // job data, queued when buffering is on, wrapped on its way down
  HDC_NPA_REPLY = 4,         // upward only: one joined reply packet
  HDC_NPA_ALERT = 5,         // upward only: one joined alert packet
  HDC_CANCEL_WRAPPED = 6,    // cancel: queued job data dropped, the bytes sent wrapped with the resync bit
  HDC_CANCEL_PLAIN = 7,      // as 6, the bytes sent unwrapped
};
