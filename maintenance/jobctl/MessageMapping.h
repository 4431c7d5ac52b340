// Which user message shows a printer error code. A few codes depend on the
// model's configuration: whether it is an all-in-one device, and its
// recovery and cancel methods.
#pragma once

namespace jobctl {

struct MessageConfig {
    int aioDevices = 0;       // dictionary key 96
    int recoveryMethod = -1;  // dictionary key 97
    int cancelMethod = -1;    // dictionary key 98
};

// The message id of the code, -1 when it has none.
int MessageForCode(int code, const MessageConfig& config);

}  // namespace jobctl
