/*
 * Drains the outbound queues shared with other threads and turns them into SimConnect calls on the
 * client thread. Producers append under g_simConnectMutex, as CreateRequest::queue does;
 * gf_flushSimRequests, run on each frame, only tries that mutex, sends position updates, client
 * events, creations and removals in that order, and clears each list. A set g_simConnectError
 * makes the flush discard everything instead. gf_resetSimQueues reserves capacity while the client
 * thread is stopped, and SimQueues::renew rebuilds the whole state.
 */
#include "traffic/model/sim_queues.h"

#include <fmt/format.h>

#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/text_helpers.h"
#include "foundation/thread_safety.h"
#include "foundation/time_texts.h"
#include "traffic/sim/sim_client.h"
#include "traffic/sim/sim_definitions.h"
#include "traffic/sim/sim_dispatch.h"
#include "traffic/sim/sim_requests.h"

namespace mrw {
namespace {

// Capacity reserved for each queue at reset, so up to this many entries append without
// reallocating.
constexpr std::size_t kReservedRequests = 256;

void lf_emptyQueues() REQUIRES(g_simConnectMutex) {
    g_positionUpdatesOut->clear();
    g_clientEvents.clear();
    g_createRequests.clear();
    g_removeRequests.clear();
}

// Objects not above the user aircraft (the user aircraft itself among them, and id 0) are never
// moved nor commanded: client events to them are left out too, so no client event ever moves the
// user aircraft.
bool lf_isAiObject(std::uint32_t objectId) {
    return objectId > g_userObjectId.load();
}

void lf_sendPositionUpdates(HANDLE handle) REQUIRES(g_simConnectMutex) {
    for (PositionUpdate& update : *g_positionUpdatesOut) {
        // Updates for the user aircraft or id 0 are dropped without a log line.
        if (!lf_isAiObject(update.objectId)) continue;
        SimConnect_SetDataOnSimObject(handle, AiPosition, update.objectId, SIMCONNECT_DATA_SET_FLAG_DEFAULT,
                                      0, sizeof(SimPosition), &update.position);
    }
    // The out buffer is cleared after sending, skipped entries included.
    g_positionUpdatesOut->clear();
}

void lf_releaseControl(HANDLE handle, std::uint32_t objectId) {
    SimConnect_AIReleaseControl(handle, objectId, gf_simId(SimConnectRequestId::ReleaseControl));
}

// FLAPS_SET goes between two releases of AI control, so the AI pilot cannot take the flaps back.
void lf_sendClientEvents(HANDLE handle) REQUIRES(g_simConnectMutex) {
    for (const ClientEventRequest& event : g_clientEvents) {
        if (!lf_isAiObject(event.objectId)) continue;
        const bool flaps = event.eventId == FLAPS_SET;
        // Example: a FLAPS_SET for object 5 sends a release, the event, then a second release; if
        // the transmit fails, the second release is skipped, a message is shown and the loop goes
        // on.
        if (flaps) lf_releaseControl(handle, event.objectId);
        const HRESULT result = SimConnect_TransmitClientEvent(
            handle, event.objectId, event.eventId, event.data, AiCommands, SIMCONNECT_EVENT_FLAG_DEFAULT);
        if (FAILED(result)) {
            gf_setMessage(fmt::format("SimConnect TransmitClientEvent: {} fails", event.eventId), true);
            continue;
        }
        if (flaps) lf_releaseControl(handle, event.objectId);
    }
    // Cleared whether or not every transmit succeeded; failed events are not retried.
    g_clientEvents.clear();
}

}  // namespace

void CreateRequest::queue() const {
    MutexLock lock(g_simConnectMutex);
    g_createRequests.push_back(*this);
}

void gf_resetSimQueues() {
    gf_assertMainWorker();
    // The client-thread lists are reserved outside the mutex because the client thread is asserted
    // stopped.
    gf_assertSimClientStopped();
    {
        MutexLock lock(g_simConnectMutex);
        for (std::vector<PositionUpdate>& buffer : g_positionUpdateBuffers)
            buffer.reserve(kReservedRequests);
        g_createRequests.reserve(kReservedRequests);
        g_removeRequests.reserve(kReservedRequests);
    }
    g_pendingCreates.reserve(kReservedRequests);
    g_justAddedObjects.reserve(kReservedRequests);
    // Clearing the error flag lets the next flush send again.
    g_simConnectError.exchange(false);
}

void SimQueues::renew() {
    *this = SimQueues{};
    // After the whole-object assignment the in and out pointers are set to this object's own two
    // buffers: index 0 is filled, index 1 is sent.
    positionUpdatesIn = &positionUpdateBuffers[0];
    positionUpdatesOut = &positionUpdateBuffers[1];
}

void gf_flushSimRequests() {
    gf_assertSimClient();
    // try_lock keeps the frame callback from blocking behind a producer; adopt_lock hands the lock
    // already held to the guard for release.
    if (!g_simConnectMutex.try_lock()) return;
    MutexLock lock(g_simConnectMutex, std::adopt_lock);
    if (g_simConnectError.load()) {
        lf_emptyQueues();
        return;
    }
    const HANDLE handle = g_simConnect.load();
    lf_sendPositionUpdates(handle);
    lf_sendClientEvents(handle);
    for (const CreateRequest& request : g_createRequests)
        gf_createAiAircraft(request);
    g_createRequests.clear();
    for (const std::uint32_t objectId : g_removeRequests)
        gf_removeAiObject(objectId);
    g_removeRequests.clear();
}

void gf_createAiAircraft(const CreateRequest& request) {
    gf_assertSimClient();
    const HANDLE handle = g_simConnect.load();
    const HRESULT result =
        SimConnect_AICreateNonATCAircraft(handle, request.title.c_str(), request.callsign.c_str(),
                                          request.initPosition, gf_simId(SimConnectRequestId::CreateAi));
    if (FAILED(result)) {
        gf_logError(
            fmt::format("! Simcon call to create ac in sim failed, hexid:{}, liv: '{}', callsign: {})",
                        request.hexid, request.title, request.callsign));
        gf_simRequestError();
        return;
    }
    DWORD sendId = 0;
    // If the packet id cannot be read, sendId stays 0 and the creation is still recorded;
    // lf_onCreateFailed matches exceptions to it by this id.
    if (FAILED(SimConnect_GetLastSentPacketID(handle, &sendId))) gf_logError("GetLastSentPacketID");
    g_pendingCreates.push_back(PendingCreate{sendId, request.hexid, request.callsign, gf_steadyNow()});
}

void gf_removeAiObject(std::uint32_t objectId) {
    // Called while flushing g_removeRequests; it repeats the id check that is applied to positions
    // and events.
    if (!lf_isAiObject(objectId)) {
        gf_logError(fmt::format("SimConnect call to remove ac with objectid {}", gf_idText(objectId)));
        return;
    }
    if (FAILED(SimConnect_AIRemoveObject(g_simConnect.load(), objectId,
                                         gf_simId(SimConnectRequestId::RemoveAi)))) {
        gf_logError(fmt::format("{} !SimConnect call to remove AI ac from sim failed, id {}?",
                                gf_utcTimeOfDay(), gf_idText(objectId)));
        gf_simRequestError();
    }
}

}  // namespace mrw
