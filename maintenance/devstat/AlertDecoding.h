// Turns a printer alert (its NPA command id and payload) into the printer
// error code that the status library queues. Three ids are alerts: the
// device status alert, whose payload carries a status code, and two plain
// alerts whose payload does not matter.
#pragma once

#include "maintenance/devstat/CommErrCode.h"

#include <cstddef>
#include <cstdint>

namespace devstat {

constexpr std::uint32_t kDeviceStatusAlertId = 0xF07301;
constexpr std::uint32_t kPlainAlertId = 0xFF0100;
constexpr std::uint32_t kPlainAlertHighId = 0xFF800000;

// 0 for ids that are no alert and for status codes without a meaning.
COMM_ErrCode DecodeAlert(std::uint32_t id, const unsigned char* payload, std::size_t size);

// The device status alert's payload alone.
COMM_ErrCode DecodeDeviceStatusAlert(const unsigned char* payload, std::size_t size);

}  // namespace devstat
