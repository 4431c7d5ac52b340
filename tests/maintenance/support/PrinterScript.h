// What a healthy simulated printer answers to the NPA commands of the
// maintenance path: its command names by id bytes, its information block
// and the reply packets, for tests that run the real transport chain.
#pragma once

#include "tests/maintenance/support/TripletBlock.h"
#include "tests/support/npaprinter/NpaPrinterModel.h"

#include <map>
#include <string>
#include <vector>

namespace printerscript {

using Bytes = std::vector<unsigned char>;

inline const std::map<std::string, Bytes>& IdBytes()
{
    static const std::map<std::string, Bytes> ids = {
        {"test", {0x03, 0x04}},               {"power", {0xE0, 0x83, 0x00, 0x01}},
        {"lock", {0xE0, 0x82, 0x02, 0x01}},   {"unlock", {0xE0, 0x82, 0x02, 0x02}},
        {"dsa", {0xE0, 0x73, 0x01}},          {"info", {0xE0, 0x81, 0x00, 0xFF}},
        {"paper", {0xE0, 0x81, 0x00, 0x03}},  {"coco", {0xE0, 0x81, 0x00, 0x05}},
        {"params", {0xE0, 0x81, 0x00, 0x23}}, {"start", {0x05, 0x00}},
        {"end", {0x05, 0x01}},                {"jobs", {0x05, 0x02}},
        {"setcache", {0xE0, 0x81, 0x00, 0x01}},
    };
    return ids;
}

// The command's name by the id bytes after its flag byte; "?" when unknown.
inline std::string CommandName(const Bytes& packet)
{
    for (const auto& [name, id] : IdBytes()) {
        if (packet.size() >= 4 + id.size() && std::equal(id.begin(), id.end(), packet.begin() + 4))
            return name;
    }
    return "?";
}

// Printer id 0x043D02A0, ready, colour cartridge in slot 1 and black in
// slot 2; black ink at 90 %, colour inks full.
inline Bytes InfoBlock()
{
    TripletBlock b;
    b.Add(16, 1).Add(17, 0).Add(18, 0, 2).Add(19, 0x043D02A0, 4).Add(20, 2);
    b.Add(272, 0x51).Add(288, 0x31).Add(1044, 100, 2).Add(1045, 100, 2).Add(1024, 10, 2);
    return b.Bytes();
}

inline std::vector<Bytes> HealthyReplies(const Bytes& packet)
{
    const std::string name = CommandName(packet);
    if (name == "?")
        return {};
    Bytes payload;
    if (name == "info")
        payload = InfoBlock();
    else if (name == "paper")
        payload = {0, 0, 0, 0, 0, 0x30};
    else if (name == "jobs")
        payload = {0, 1};
    else if (name == "coco")
        payload = {0x01, 0x16, 0x00, 0x00};
    return {vsdsim::NpaPacket(0x50, IdBytes().at(name), payload)};
}

inline Bytes DeviceStatusAlert(const Bytes& payload)
{
    static const unsigned char id[] = {0xF0, 0x73, 0x01};
    return vsdsim::NpaPacket(0x50, Bytes(std::begin(id), std::end(id)), payload);
}

inline Bytes StatusPayload(unsigned status)
{
    Bytes payload(17, 0);
    payload[15] = static_cast<unsigned char>(status >> 8);
    payload[16] = static_cast<unsigned char>(status);
    return payload;
}

// The short device status that tells a cancelled job has been drained.
inline Bytes DrainedAlert()
{
    static const unsigned char drained[] = {0, 8, 0, 8};
    return DeviceStatusAlert(Bytes(std::begin(drained), std::end(drained)));
}

}  // namespace printerscript
