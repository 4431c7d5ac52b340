// NPA command client: see NPA407Comm.h.
#include "maintenance/devstat/NPA407Comm.h"

#include "maintenance/devstat/AlertDecoding.h"
#include "maintenance/devstat/AlertHandler.h"
#include "maintenance/devstat/AlertObject.h"
#include "maintenance/devstat/BackendExiting.h"
#include "maintenance/devstat/MediaData.h"
#include "maintenance/devstat/PrinterData.h"
#include "maintenance/devstat/PrinterDictionary.h"
#include "maintenance/devstat/PrinterStatusCodes.h"
#include "maintenance/devstat/StopRequest.h"
#include "transport/interface/CommTransport.h"
#include "transport/interface/HDCDataType.h"
#include "transport/npa/CacheObject.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kStatusKey = 0;
constexpr int kSlot1TypeKey = 5;
constexpr int kSlot1BlockKey = 11;
constexpr int kSlot1BlockLengthKey = 12;
constexpr int kSlot2TypeKey = 16;
constexpr int kSlot2BlockKey = 22;
constexpr int kSlot2BlockLengthKey = 23;
constexpr int kPaperSource1Key = 72;
constexpr int kPaperSource2Key = 73;
constexpr int kPrintLockKey = 93;
constexpr int kWrappingVersionKey = 94;

// The connection test's probe: eight letters and a zero byte.
constexpr unsigned char kProbe[] = {'L', 'I', 'N', 'K', 'T', 'E', 'S', 'T', 0};

// Command payloads are sent as they stand. Exchange passes them by pointer with their sizeof.
constexpr unsigned char kLockRequestPayload[] = {0x00, 0x04, 0x00, 0x00, 0xFF, 0xF0, 0x01, 0x01};
constexpr unsigned char kPrinterStatusRequestPayload[] = {0x00, 0x11};
constexpr unsigned char kJobParametersPayload[] = {0x00, 0x01, 0x30, 0x00};
constexpr unsigned char kStartJobPayload[] = {0x00, 0x00, 0x00};
constexpr unsigned char kJobsCompletedPayload[] = {0x00, 0x00, 0x00, 0x00, 0x01};
constexpr unsigned char kEndJobPayload[] = {0x00, 0x00, 0x01};
constexpr unsigned char kPaperStatusPayload[] = {0x05, 0x02};
constexpr unsigned char kPageCountPayload[] = {0x00, 0x00};
constexpr unsigned char kColourBlockRequest[] = {0x01, 0x16};
constexpr unsigned char kPhotoBlockRequest[] = {0x01, 0x26};
constexpr unsigned kDeviceStatusOn = 0x10;

// A bit of the reply's flag. When it is set, the lock counts as granted whatever the payload says.
constexpr unsigned kLockGrantedFlag = 0x08;
constexpr std::chrono::milliseconds kEndJobRetryPause{1000};
// The first wrapped-data block uses this number, and each later block uses the previous number
// plus one; 0 means no block has been sent yet.
constexpr std::uint32_t kFirstSequenceNumber = 0x01FE7EF3;

struct IdEntry {
    int index;
    std::uint32_t id;
};

// Maps command indices to NPA ids. The constructor copies the table into m_ids, where Exchange
// looks up the id to send and reply parsing finds the known ids.
constexpr IdEntry kNpaIds[] = {
    {1, 0x304},         {2, 0xE0820203},  {3, 0xFF0100},      {4, 0xF07301},
    {5, 0xFF800000},    {6, 0x01},        {7, 0x500},         {8, 0x501},
    {9, 0x502},         {10, 0xE07301},   {11, 0xE07302},     {12, 0xE0810001},
    {13, 0xE0810002},   {14, 0xE0810003}, {15, 0xE0810004},   {16, 0xE0810011},
    {17, 0xE0810020},   {18, 0xE0810021}, {19, 0xE0810022},   {20, 0xE08100F0},
    {21, 0xE08100FF},   {22, 0xE0820201}, {23, 0xE0820202},   {24, 0xE0820301},
    {25, 0xE0830001},   {26, 0xE0810023}, {27, 0xE0810005},
};

// Big-endian 16-bit read; the caller must make sure at + 1 lies inside bytes. Bytes {0x01, 0x2C}
// give 300.
unsigned Be16(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return (static_cast<unsigned>(bytes[at]) << 8) | bytes[at + 1];
}

// Most significant byte first: 0x01020304 appends 01 02 03 04.
void PutBe32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// Sleeps for the pause in poll-sized steps; false, at once, when a stop is
// requested before it is over.
bool PauseUnlessStopped(std::chrono::milliseconds pause)
{
    // The stop flag is checked before each sleep, and the last sleep is shortened to the time
    // left, so the pause never overruns by more than one poll. If the poll were 250 ms, a 1000 ms
    // pause would take about four sleeps.
    const auto end = std::chrono::steady_clock::now() + pause;
    for (;;) {
        if (devstat::StopRequested())
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return true;
        const auto step = std::chrono::milliseconds(NPA407Comm::kPollMilliseconds);
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, step));
    }
}

}  // namespace

// m_Instance is created once and never deleted; sequenceNum starting at 0 marks that no wrapped
// block has been numbered yet.
NPA407Comm* NPA407Comm::m_Instance = nullptr;
std::once_flag NPA407Comm::s_created;
std::uint32_t NPA407Comm::sequenceNum = 0;

NPA407Comm* NPA407Comm::GetInstance()
{
    // Both maintenance libraries carry this definition; the pointer and the
    // once-flag are static members, which bind to one definition in the
    // process, so whichever library's code runs first creates the one
    // instance.
    std::call_once(s_created, [] { m_Instance = new NPA407Comm(); });
    return m_Instance;
}

// The id list must be filled before m_reply is given it, so replies can be matched. Command
// packets use direction 0 and replies direction 1. The alert subject gets the alert handler as its
// observer.
NPA407Comm::NPA407Comm()
{
    COMM_InitNPAIDArray();
    m_command.SetNPADirection(0);
    m_reply.SetNPADirection(1);
    m_reply.SetNPAIDList(&m_ids);
    m_alerts = AlertObject::GetInstance();
    m_alerts->Attach(AlertHandler::GetInstance());
}

void NPA407Comm::COMM_InitNPAIDArray()
{
    m_ids.clear();
    for (const IdEntry& entry : kNpaIds)
        m_ids[entry.index] = static_cast<int>(entry.id);
}

// --- set-up -----------------------------------------------------------------

int NPA407Comm::COMM_SetTransport(CommTransport* transport)
{
    // The transport calls a plain function with no object, so the static COMM_GetRawData is
    // registered; it forwards to the single instance.
    if (!transport)
        return -1;
    m_transport.store(transport);
    return transport->CT_RegisterReadCallback(&NPA407Comm::COMM_GetRawData);
}

int NPA407Comm::COMM_SetDictionary(PrinterDictionary* dictionary)
{
    if (!dictionary)
        return -1;
    m_dictionary.store(dictionary);
    return 0;
}

// False when no dictionary is set or the key cannot be read; value is then left as it was.
bool NPA407Comm::FetchKey(int key, int& value)
{
    PrinterDictionary* dictionary = m_dictionary.load();
    return dictionary && dictionary->FetchInt(key, &value) == 0;
}

// --- sending and waiting ----------------------------------------------------

int NPA407Comm::Write(unsigned char* data, int length, unsigned long type)
{
    // Rejects a missing transport, a negative length, and a null buffer with a non-zero length; an
    // empty write with a null buffer passes.
    CommTransport* transport = m_transport.load();
    if (!transport || length < 0 || (!data && length > 0))
        return -1;
    // The pass-through writes do not take m_exchangeLock, so this lock alone keeps their bytes
    // from interleaving with a command being written.
    std::lock_guard<std::mutex> hold(m_writeLock);
    return transport->CT_Write(data, static_cast<unsigned long>(length), type);
}

int NPA407Comm::COMM_SendNPACommand(NPAObject* command)
{
    // UpdateNPARawData builds the packet bytes from the id, flag and data set beforehand. A
    // failure sends nothing.
    if (!command || command->UpdateNPARawData() != NPAObject::kOk)
        return -1;
    // Whatever is queued now cannot answer this command: late replies of
    // earlier commands are dropped here, and the wait takes only a reply
    // that carries this command's id.
    m_replies.Clear();
    // The expected id is set only after the clear, so a reply that arrives from here on is kept
    // and matched.
    m_expectedId.store(command->GetNPAID());
    unsigned size = command->GetNPARawDataSize();
    std::vector<unsigned char> raw(size);
    command->GetNPARawData(raw.data(), &size);
    return Write(raw.data(), static_cast<int>(raw.size()), HDC_PLAIN_DATA);
}

int NPA407Comm::Exchange(int index, const unsigned char* payload, unsigned size, int seconds)
{
    if (!m_transport.load())
        return devstat::kCommNoReply;
    // Callers hold m_exchangeLock, because m_command and m_reply are shared by every exchange.
    m_command.SetNPAID(static_cast<unsigned>(m_ids[index]));
    m_command.SetNPAFlag(kCommandFlag);
    m_command.SetNPAData(const_cast<unsigned char*>(payload), size);
    // A command the transport could not send gets no reply: waiting for one
    // would only hide the failure behind a time-out.
    if (COMM_SendNPACommand(&m_command) < 0)
        return devstat::kCommNotSent;
    return COMM_GetNPAResponse(&m_reply, seconds, kPollMilliseconds);
}

// Returns kCommOk, kCommErrorReply (the first packet carried the error flag) or kCommNoReply
// (nothing matched in time, or the arguments are invalid). The reply can span several packets:
// after the first packet, each packet that follows one flagged as having more fragments is
// appended.
int NPA407Comm::COMM_GetNPAResponse(NPAObject* reply, int seconds, int pollMilliseconds)
{
    if (!reply || pollMilliseconds <= 0 || seconds < 0)
        return devstat::kCommNoReply;
    const unsigned expectedId = m_expectedId.load();
    // The wait is split into polls: 5 seconds with a 100 ms poll gives 50 polls. A poll that
    // returns early with packets still uses up one count.
    int polls = seconds * 1000 / pollMilliseconds;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

    bool started = false;       // the packet that answers the command was taken
    bool continuation = false;  // the last packet of the reply announced more
    bool joined = false;
    bool errorReply = false;
    while (polls-- > 0) {
        auto packets = m_replies.TakeAll(std::chrono::milliseconds(pollMilliseconds));
        for (auto& packet : packets) {
            if (!started) {
                // Only a packet with the command's id starts its reply;
                // anything else is a stray or late packet and is dropped.
                if (packet->ParseNPARawData(0) != NPAObject::kOk || packet->GetNPAID() != expectedId)
                    continue;
                // Only the first packet's flag decides whether this is an error reply;
                // continuation packets do not change it.
                errorReply = packet->GetNPAFlag() == kErrorReplyFlag;
                unsigned size = packet->GetNPARawDataSize();
                std::vector<unsigned char> raw(size);
                packet->GetNPARawData(raw.data(), &size);
                reply->SetNPADirection(1);
                reply->SetNPAIDList(&m_ids);
                reply->SetNPARawData(raw.data(), size);
                // An empty payload must not leave an earlier reply's bytes.
                reply->SetNPAData(nullptr, 0);
                // The reply is rebuilt from the matching packet's raw bytes, so it holds nothing
                // of the earlier exchange.
                reply->ParseNPARawData(0);
                started = true;
                continuation = (packet->GetNPAFlag() & kMoreFragmentsFlag) != 0;
            } else if (continuation) {
                // Continuation packets are parsed with argument 1, unlike the first packet's 0,
                // before their data is appended to the reply.
                packet->ParseNPARawData(1);
                continuation = (packet->GetNPAFlag() & kMoreFragmentsFlag) != 0;
                reply->AppendContinuationNPA(packet.get());
                joined = true;
            }
            // A packet after a complete reply answers nothing: discarded.
        }
        // Stops once the first packet has come and no continuation is announced; otherwise the
        // loop waits for more packets until the polls run out.
        if (started && !continuation)
            break;
        // No printer will answer once the transport has lost the device,
        // and the user will not wait for one after asking to stop; a reply
        // that is already on its way still arrives within the poll.
        if (packets.empty() && (devstat::BackendExiting() || devstat::StopRequested()))
            break;
    }
    // Once the fragments are joined, the more-fragments bit no longer applies to the whole reply,
    // so it is cleared from the flag that callers read.
    if (joined)
        reply->SetNPAFlag(reply->GetNPAFlag() & ~kMoreFragmentsFlag);
    if (!started)
        return devstat::kCommNoReply;
    return errorReply ? devstat::kCommErrorReply : devstat::kCommOk;
}

std::vector<unsigned char> NPA407Comm::ReplyPayload() const
{
    // Copies the data part of the last reply; it is empty when the reply carried none.
    std::vector<unsigned char> payload(m_reply.GetNPADataSize());
    if (!payload.empty())
        m_reply.GetNPAData(payload.data());
    return payload;
}

// Marks the printer as not communicating in the status key and queues COMM_NO_COMMUNICATION, then
// hands back the caller's result unchanged.
int NPA407Comm::NoReply(int result)
{
    if (PrinterDictionary* dictionary = m_dictionary.load())
        dictionary->StoreInt(kStatusKey, devstat::kPrinterNotCommunicating);
    m_errors.Push(COMM_NO_COMMUNICATION);
    return result;
}

// --- commands ---------------------------------------------------------------

int NPA407Comm::COMM_TestConnection()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    // sizeof includes the trailing zero byte, so nine bytes are sent.
    int r = Exchange(kTestConnection, kProbe, sizeof kProbe);
    return r != 0 ? NoReply(r) : r;
}

int NPA407Comm::COMM_PowerOn()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    // Power-on is the one command given kPowerOnSeconds instead of Exchange's default wait.
    int r = Exchange(kPowerOn, nullptr, 0, kPowerOnSeconds);
    return r != 0 ? NoReply(r) : r;
}

int NPA407Comm::COMM_LockPrinter()
{
    int mode = 0;
    // A missing key or mode 0 means printing runs without a lock, and 0 is returned without any
    // exchange.
    if (!FetchKey(kPrintLockKey, mode) || mode == 0)
        return 0;
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    // Mode 1 sends the bare lock command; any other non-zero mode sends the lock request with its
    // payload.
    int r = mode == 1 ? Exchange(kLock, nullptr, 0)
                      : Exchange(kLockRequest, kLockRequestPayload, sizeof kLockRequestPayload);
    if (r != 0)
        return r;
    std::vector<unsigned char> payload = ReplyPayload();
    // A reply without payload carries no refusal.
    if ((m_reply.GetNPAFlag() & kLockGrantedFlag) == 0 && !payload.empty() && payload[0] == 1) {
        m_errors.Push(COMM_LOCK_REFUSED);
        return devstat::kCommRefused;
    }
    return 0;
}

int NPA407Comm::COMM_UnlockPrinter()
{
    int mode = 0;
    // The unlock result is ignored, and 0 is answered in every case.
    if (FetchKey(kPrintLockKey, mode) && mode != 0) {
        std::lock_guard<std::mutex> exchange(m_exchangeLock);
        Exchange(kUnlock, nullptr, 0);
    }
    return 0;
}

int NPA407Comm::COMM_RegisterDSA(unsigned value)
{
    // The value is cut to its low byte, so only 0-255 reaches the printer. The exchange result is
    // ignored.
    const unsigned char payload[] = {0x01, static_cast<unsigned char>(value)};
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    Exchange(kDeviceStatusRegistration, payload, sizeof payload);
    return 0;
}

int NPA407Comm::COMM_RegisterDSA()
{
    // Registering sends 0x10 as the value, and unregistering sends 0.
    return COMM_RegisterDSA(kDeviceStatusOn);
}

int NPA407Comm::COMM_UnregisterDSA()
{
    return COMM_RegisterDSA(0);
}

int NPA407Comm::COMM_GetPrinterInfo()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    int r = Exchange(kPrinterInfo, nullptr, 0);
    if (r != 0)
        return NoReply(r);
    std::vector<unsigned char> payload = ReplyPayload();
    // cache reads from payload, which lives until the end of this function, as long as the cache
    // does.
    CacheObject cache(payload.data(), static_cast<unsigned>(payload.size()));
    // A block whose triplets run past the reply is as good as no reply.
    if (cache.ParseCache() < 0)
        return NoReply(devstat::kCommErrorReply);
    PrinterData data(m_dictionary.load(), this);
    // PrinterData stores the decoded values in the dictionary and queues the codes; its result is
    // this call's result.
    return data.Initialize(&cache);
}

int NPA407Comm::COMM_GetPrinterStatus()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    int r = Exchange(kPrinterStatus, kPrinterStatusRequestPayload, sizeof kPrinterStatusRequestPayload);
    if (r != 0)
        return r;
    std::vector<unsigned char> payload = ReplyPayload();
    // The status byte is the fourth byte of the payload, so a shorter payload counts as an error
    // reply.
    if (payload.size() < 4)
        return devstat::kCommErrorReply;
    const int status = payload[3];
    if (status == 0)
        return r;
    // A status without a known code queues nothing but still answers kCommRefused.
    if (int code = PrinterData::PrinterStatusCode(status))
        m_errors.Push(static_cast<COMM_ErrCode>(code));
    return devstat::kCommRefused;
}

int NPA407Comm::COMM_SetupJobParameters()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    // The job-parameters and start-job results are ignored; both calls always answer 0.
    Exchange(kJobParameters, kJobParametersPayload, sizeof kJobParametersPayload);
    return 0;
}

int NPA407Comm::COMM_StartJob()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    Exchange(kStartJob, kStartJobPayload, sizeof kStartJobPayload);
    return 0;
}

int NPA407Comm::COMM_QueryJobsCompleted()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    int r = Exchange(kJobsCompleted, kJobsCompletedPayload, sizeof kJobsCompletedPayload);
    // Without a usable reply nothing is known about the jobs, and no code
    // is queued that would make the engine ask again and again.
    if (r != 0)
        return r;
    std::vector<unsigned char> payload = ReplyPayload();
    // A count of 0 completed jobs queues COMM_JOBS_NOT_COMPLETED; any non-zero count answers 0.
    if (payload.size() < 2)
        return devstat::kCommErrorReply;
    if (Be16(payload, 0) == 0) {
        m_errors.Push(COMM_JOBS_NOT_COMPLETED);
        return devstat::kCommRefused;
    }
    return 0;
}

int NPA407Comm::COMM_EndJob()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    // Only a send failure reaches the caller. Every other outcome, including a failed retry,
    // answers 0.
    const int r = Exchange(kEndJob, kEndJobPayload, sizeof kEndJobPayload);
    // The transport refuses the end of a job whose data never reached the
    // printer: the job did not happen, which the engine must learn.
    if (r == devstat::kCommNotSent)
        return r;
    // A printer slow to answer gets a second chance, unless the user has
    // asked to stop meanwhile.
    if (r != 0 && PauseUnlessStopped(kEndJobRetryPause))
        Exchange(kEndJob, kEndJobPayload, sizeof kEndJobPayload);
    return 0;
}

int NPA407Comm::COMM_QueryPaperStatus()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    int r = Exchange(kPaperStatus, kPaperStatusPayload, sizeof kPaperStatusPayload);
    if (r != 0)
        return r;
    std::vector<unsigned char> payload = ReplyPayload();
    if (payload.size() < 6)
        return devstat::kCommErrorReply;
    // The type is payload byte 3 and the source payload byte 5. Source 0 or 0x30 is normalised to
    // 1 and 0x32 to 2; any other value goes to CheckPaperType as it is, so type 0xFF from such a
    // source answers -1 with no code queued.
    const int type = payload[3];
    int source = payload[5];
    PrinterDictionary* dictionary = m_dictionary.load();
    if (source == 0 || source == 0x30) {
        source = 1;
        if (dictionary)
            dictionary->StoreInt(kPaperSource1Key, type);
    } else if (source == 0x32) {
        source = 2;
        if (dictionary)
            dictionary->StoreInt(kPaperSource2Key, type);
    }
    return MediaData(dictionary, this).CheckPaperType(type, source);
}

int NPA407Comm::COMM_ClearPaperOut()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    Exchange(kClearPaperOut, nullptr, 0);
    return 0;
}

// For each slot whose cartridge kind is colour or photo, the slot's block is fetched into the
// dictionary. result is the outcome of the last slot that was exchanged; for example, if slot 1
// succeeds and slot 2 times out, the call answers the time-out.
int NPA407Comm::COMM_GetCoCoData()
{
    struct Slot {
        int typeKey, blockKey, lengthKey;
    };
    const Slot slots[] = {
        {kSlot1TypeKey, kSlot1BlockKey, kSlot1BlockLengthKey},
        {kSlot2TypeKey, kSlot2BlockKey, kSlot2BlockLengthKey},
    };
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    int result = 0;
    for (const Slot& slot : slots) {
        int type = 0;
        if (!FetchKey(slot.typeKey, type))
            continue;
        const unsigned char* request = nullptr;
        // The high nibble of the type is the cartridge kind; other kinds, and a type missing from
        // the dictionary, fetch no block.
        if ((static_cast<unsigned>(type) >> 4) == 0x5)
            request = kColourBlockRequest;
        else if ((static_cast<unsigned>(type) >> 4) == 0x7)
            request = kPhotoBlockRequest;
        else
            continue;
        result = Exchange(kCoCoData, request, 2);
        if (result != 0)
            continue;
        std::vector<unsigned char> payload = ReplyPayload();
        // The block's length comes from the printer: it must lie within the
        // reply.
        if (payload.size() < 4 || Be16(payload, 2) > payload.size() - 4) {
            result = devstat::kCommErrorReply;
            continue;
        }
        const int length = static_cast<int>(Be16(payload, 2));
        if (PrinterDictionary* dictionary = m_dictionary.load()) {
            dictionary->StoreData(slot.blockKey, payload.data() + 4, length);
            dictionary->StoreInt(slot.lengthKey, length);
        }
    }
    return result;
}

int NPA407Comm::COMM_SetPageCount()
{
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    Exchange(kSetPageCount, kPageCountPayload, sizeof kPageCountPayload);
    return 0;
}

int NPA407Comm::COMM_SetCacheData(unsigned char* data, int length)
{
    // The same argument rules as Write apply, so invalid input is rejected before the exchange
    // lock is taken.
    if (length < 0 || (!data && length > 0))
        return -1;
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    // The values are the user's alignment: a printer that did not answer
    // (no reply, an error reply, gone, or the wait ended by a stop request)
    // or a command the transport could not send did not take them, and the
    // caller must not report them as set.
    return Exchange(kSetCacheData, data, static_cast<unsigned>(length));
}

// --- pass-through writes ----------------------------------------------------

int NPA407Comm::COMM_SendPrintData(unsigned char* data, int length)
{
    int version = 0;
    // Only a wrapping version read as 0 sends plain job data; a missing key or any other version
    // sends wrapped data.
    const bool unwrapped = FetchKey(kWrappingVersionKey, version) && version == 0;
    return Write(data, length, unwrapped ? HDC_JOB_DATA : HDC_WRAPPED_JOB_DATA);
}

int NPA407Comm::COMM_SendFlushData(unsigned char* data, int length)
{
    int version = 0;
    const bool unwrapped = FetchKey(kWrappingVersionKey, version) && version == 0;
    // Flush data follows the same rule, choosing between the plain and wrapped cancel types.
    return Write(data, length, unwrapped ? HDC_CANCEL_PLAIN : HDC_CANCEL_WRAPPED);
}

int NPA407Comm::COMM_SendESCData(unsigned char* data, int length)
{
    return Write(data, length, HDC_COMMAND_DATA);
}

int NPA407Comm::COMM_StartPage() { return 0; }
int NPA407Comm::COMM_EndPage() { return 0; }
int NPA407Comm::COMM_GetJobStatus() { return 0; }

int NPA407Comm::COMM_WrapPrintDataV0(unsigned char* data, int length)
{
    return Write(data, length, HDC_JOB_DATA);
}

// V1 and V2 send nothing and answer 0.
int NPA407Comm::COMM_WrapPrintDataV1(unsigned char*, int) { return 0; }
int NPA407Comm::COMM_WrapPrintDataV2(unsigned char*, int) { return 0; }

int NPA407Comm::COMM_WrapPrintDataV3(unsigned char* data, int length)
{
    if (length < 0 || (!data && length > 0))
        return -1;
    // sequenceNum is shared by all callers and lives for the whole process: the first block gets
    // kFirstSequenceNumber and the lead byte 0x83, and each later block gets the next number and
    // 0x03.
    const bool first = sequenceNum == 0;
    sequenceNum = first ? kFirstSequenceNumber : sequenceNum + 1;
    std::vector<unsigned char> payload;
    // 71 extra bytes: 1 lead byte, 4 sequence bytes, the repeat and pad counts, and a 64-byte
    // trailer. For 100 data bytes the payload is 171 bytes.
    payload.reserve(static_cast<std::size_t>(length) + 71);
    payload.push_back(first ? 0x83 : 0x03);
    PutBe32(payload, sequenceNum);
    payload.push_back(0x10);  // repeat count
    payload.push_back(0x00);  // pad count
    payload.insert(payload.end(), data, data + length);
    // The trailer repeats the sequence number 16 times, matching the repeat count written above.
    for (int i = 0; i < 16; ++i)
        PutBe32(payload, sequenceNum);
    std::lock_guard<std::mutex> exchange(m_exchangeLock);
    return Exchange(kWrappedData, payload.data(), static_cast<unsigned>(payload.size()));
}

// --- error queue ------------------------------------------------------------

int NPA407Comm::COMM_ClearErrorQueue()
{
    m_errors.Clear();
    return 0;
}

int NPA407Comm::COMM_PopErrorQueue()
{
    // An empty queue yields COMM_NO_ERROR.
    return m_errors.Pop();
}

int NPA407Comm::COMM_PushErrorQueue(COMM_ErrCode code)
{
    m_errors.Push(code);
    return 0;
}

int NPA407Comm::COMM_GetErrorQueueSize()
{
    return m_errors.Size();
}

void NPA407Comm::COMM_ClearReplyQueue()
{
    // Drops replies still waiting; the next command clears the queue in any case.
    m_replies.Clear();
}

// --- reception (reader thread) ----------------------------------------------

int NPA407Comm::COMM_GetRawData(unsigned char* data, int length)
{
    return GetInstance()->COMM_GetRawData1(data, length);
}

int NPA407Comm::COMM_GetRawData1(unsigned char* data, int length)
{
    if (!data || length <= 0)
        return 0;
    // The packet is owned here; a non-alert packet moves to the reply queue, and an alert packet
    // is freed when this call returns.
    auto packet = std::make_unique<NPAObject>();
    packet->SetNPADirection(1);
    packet->SetNPAIDList(&m_ids);
    packet->SetNPARawData(data, static_cast<unsigned>(length));
    packet->ParseNPARawData(0);
    const unsigned id = packet->GetNPAID();
    // Alerts arrive unasked and are never taken as the answer to a command.
    if (id == devstat::kPlainAlertHighId || id == devstat::kDeviceStatusAlertId ||
        id == devstat::kPlainAlertId)
        return COMM_ProcessAlerts(packet.get());
    m_replies.Push(std::move(packet));
    return 0;
}

COMM_ErrCode NPA407Comm::COMM_ProcessAlerts(NPAObject* alert)
{
    // The second call, with null, makes the subject drop the packet pointer before the packet is
    // freed.
    const COMM_ErrCode code = m_alerts->GetAlertType(alert);
    // The packet is freed after this call; the subject must not keep it.
    m_alerts->GetAlertType(nullptr);
    m_errors.Push(code);
    NotifyLater(code);
    return code;
}

void NPA407Comm::NotifyLater(COMM_ErrCode code)
{
    // The handling state is recorded when the alert arrives, not later when the dispatcher gets to
    // it, so each queued alert carries the state of its own arrival.
    const bool handlingOn = AlertHandler::GetInstance()->IsErrorHandlingOn();
    std::lock_guard<std::mutex> hold(m_alertLock);
    m_pendingAlerts.push_back({code, handlingOn});
    // The dispatcher thread is started by the first alert only, under m_alertLock, so at most one
    // is ever started.
    if (!m_dispatcherStarted) {
        m_dispatcherStarted = true;
        // Lives as long as the client, to the end of the process.
        std::thread(&NPA407Comm::DispatchAlerts, this).detach();
    }
    m_alertArrived.notify_one();
}

void NPA407Comm::DispatchAlerts()
{
    // Runs forever on its own thread. Alerts are handled one at a time, in arrival order, outside
    // the lock, so the reader thread can keep queueing while a handler runs.
    std::unique_lock<std::mutex> hold(m_alertLock);
    for (;;) {
        m_alertArrived.wait(hold, [this] { return !m_pendingAlerts.empty(); });
        const PendingAlert alert = m_pendingAlerts.front();
        m_pendingAlerts.pop_front();
        // Set before the lock is released: the alert is already off the queue, so without this
        // flag COMM_WaitAlertsHandled could report done while the alert is still being handled.
        m_dispatching = true;
        hold.unlock();
        {
            // atArrival is built with the state recorded at arrival and destroyed by the enclosing
            // block as soon as Notify returns.
            AlertHandler::ArrivalSwitch atArrival(alert.handlingWasOn);
            m_alerts->Notify(alert.code);
        }
        hold.lock();
        m_dispatching = false;
        // Waiters are woken only when the queue is empty; a dispatch with alerts still queued
        // leaves them waiting.
        if (m_pendingAlerts.empty())
            m_alertsDone.notify_all();
    }
}

bool NPA407Comm::COMM_WaitAlertsHandled(int milliseconds)
{
    std::unique_lock<std::mutex> hold(m_alertLock);
    // True once every queued alert has been handled; false when the time runs out first.
    return m_alertsDone.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                 [this] { return m_pendingAlerts.empty() && !m_dispatching; });
}

// Both factory functions deal in the single shared instance.
extern "C" Communications* create_NPA407Comm()
{
    return NPA407Comm::GetInstance();
}

// The shared instance is not deleted here; other holders keep using it.
extern "C" int destroy_NPA407Comm(Communications*)
{
    return 0;
}
