// The SimConnect functions: each checks its handle, applies a scripted failure, journals itself and
// hands its work to the world. Problems the simulator finds come back as exception records.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/simconnect/client_events.h"
#include "platform/simconnect/facility_records.h"
#include "platform/simconnect/name_compare.h"
#include "platform/simconnect/simconnect.h"
#include "platform/simconnect/world_state.h"

namespace standin {
namespace {

// A null pointer is journalled as the text "null", which keeps a missing argument apart from an
// empty string.
std::string lf_text(const char* text) {
    return text == nullptr ? "null" : text;
}
// Every integer argument is widened to std::uint64_t before it gets here, so DWORDs, ids, enums
// and BOOLs all share this one decimal rendering.
std::string lf_number(std::uint64_t number) {
    return std::to_string(number);
}
// std::to_string prints six decimals, so 0.5 is journalled as "0.500000".
std::string lf_number(double number) {
    return std::to_string(number);
}

// Whether the call sends a packet to the simulator (and so gets a packet id).
enum class Sends { No, Yes };

// Runs one call on a usable connection under the world's lock. The body gets the call's packet id.
template <class Body>
HRESULT lf_call(HANDLE handle, const char* function, const std::vector<std::string>& arguments, Sends sends,
                Body body) {
    // The world's lock is held for the whole call, body and journal entry included, so a
    // free-running stepping thread never sees a half-applied call and the journal keeps the same
    // order as the calls.
    World& world = gf_world();
    std::lock_guard lock(world.mutex);
    Connection* connection = world.usable(handle);
    // An unusable handle returns here before the scripted failure is looked at and before anything
    // is journalled.
    if (connection == nullptr) return E_FAIL;
    // The scripted result is checked before a packet id is taken, so a scripted failure is
    // journalled with packet id 0 and the body never runs.
    HRESULT result = world.scriptedResult(function);
    DWORD packetId = 0;
    if (SUCCEEDED(result)) {
        // Pre-increment, so the first sending call on a connection gets 1; 0 stays reserved for
        // calls that sent nothing.
        if (sends == Sends::Yes) packetId = ++connection->lastPacketId;
        // Bodies return S_OK even when the simulator objects: such problems are queued as
        // exception records carrying this packet id, and the caller learns of them only at the
        // next CallDispatch.
        result = body(world, *connection, packetId);
        // With lastPacketId at 7, a refused call takes 8 and puts the counter back to 7, so
        // GetLastSentPacketID still reports 7 and the next sending call gets 8.
        if (FAILED(result) && packetId != 0) {  // refused on the spot: nothing was sent
            --connection->lastPacketId;
            packetId = 0;
        }
    }
    // Every call that got past the handle check is journalled, scripted failures and refusals
    // included.
    connection->journalCall(function, arguments, result, packetId);
    return result;
}

// A flight plan may be named with or without its .pln extension.
bool lf_readable(const std::string& path) {
    // "route" tries "route" then "route.pln"; "route.pln" tries "route.pln" then "route.pln.pln".
    for (const std::string& candidate : {path, path + ".pln"}) {
        // The error_code overload keeps a bad path from throwing; any error counts as not a file.
        std::error_code error;
        // A directory is rejected, and a regular file must also open for reading.
        if (std::filesystem::is_regular_file(candidate, error) && std::ifstream(candidate).good())
            return true;
    }
    return false;
}

// Object checks shared by the calls that act on one AI object; false when an exception was sent.
bool lf_aiObjectFits(World& world, Connection& connection, DWORD objectId, DWORD sendId) {
    const SimObject* object = world.findObject(objectId);
    if (object == nullptr) {
        // The last argument is the 1-based position of the offending argument after the handle;
        // the object id is first in every call that uses this check.
        world.sendException(connection, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 1);
        return false;
    }
    // Only the user's object is refused here; both AI and foreign objects pass.
    if (object->kind == ObjectKind::User) {
        world.sendException(connection, SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OBJECT_TYPE, sendId, 1);
        return false;
    }
    return true;
}

// The system events a client may subscribe to; any other name gets NAME_UNRECOGNIZED.
const char* const kSystemEvents[] = {"Sim", "ObjectAdded", "ObjectRemoved", "Frame", "FlightLoaded"};

bool lf_isSystemEvent(const char* name) {
    for (const char* known : kSystemEvents) {
        // Compared with gf_sameName rather than ==, so a name matches by that function's rules.
        if (gf_sameName(known, name)) return true;
    }
    return false;
}

}  // namespace
}  // namespace standin

using standin::Connection;
using standin::Sends;
using standin::World;

HRESULT MRW_SIMCONNECT_CALL SimConnect_Open(HANDLE* phSimConnect, LPCSTR szName, HANDLE hWnd, DWORD UserEventWin32,
                        HANDLE hEventHandle, DWORD ConfigIndex) {
    World& world = standin::gf_world();
    std::lock_guard lock(world.mutex);
    // Open cannot go through lf_call because no handle exists yet; a scripted failure returns
    // before anything is created or journalled.
    const HRESULT scripted = world.scriptedResult("SimConnect_Open");
    if (FAILED(scripted)) return scripted;
    // Refused when the simulator has not started, the out-pointer or name is null, or a window
    // handle is given; none of these refusals are journalled.
    if (!world.simulatorRunning || phSimConnect == nullptr || szName == nullptr || hWnd != nullptr)
        return E_FAIL;
    auto connection = std::make_unique<Connection>();
    // The counter only grows here, and the id is both the connection's identity and its handle
    // value.
    connection->id = world.nextConnectionId++;
    connection->name = szName;
    // The window handle is always journalled as "null" because any other value was refused above;
    // the event handle is only journalled as present or absent.
    connection->journalCall("SimConnect_Open",
                            {szName, "null", standin::lf_number(std::uint64_t{UserEventWin32}),
                             hEventHandle == nullptr ? "null" : "handle",
                             standin::lf_number(std::uint64_t{ConfigIndex})},
                            S_OK, 0);
    // The OPEN record is the first one queued on the new connection, so it is what the client's
    // first CallDispatch delivers.
    auto record = standin::SimRecord::make<SIMCONNECT_RECV_OPEN>(SIMCONNECT_RECV_ID_OPEN);
    auto& open = record.as<SIMCONNECT_RECV_OPEN>();
    // At most size minus one bytes are copied, so a long application name is cut short.
    std::strncpy(open.szApplicationName, world.config.applicationName.c_str(),
                 sizeof open.szApplicationName - 1);
    open.dwApplicationVersionMajor = world.config.versionMajor;
    open.dwApplicationVersionMinor = world.config.versionMinor;
    open.dwApplicationBuildMajor = world.config.buildMajor;
    open.dwApplicationBuildMinor = world.config.buildMinor;
    world.send(*connection, std::move(record));
    *phSimConnect = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(connection->id));
    // The world takes ownership; the connection stays in this list after closing, which is how the
    // journal and dispatch count of closed connections remain visible.
    world.connections.push_back(std::move(connection));
    return S_OK;
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_Close(HANDLE hSimConnect) {
    World& world = standin::gf_world();
    std::lock_guard lock(world.mutex);
    // Looked up with openConnection, as CallDispatch does, rather than with usable as the lf_call
    // functions do.
    Connection* connection = world.openConnection(hSimConnect);
    if (connection == nullptr) return E_FAIL;
    // A scripted failure is reported, but the connection closes all the same: the caller drops it.
    const HRESULT result = world.scriptedResult("SimConnect_Close");
    connection->journalCall("SimConnect_Close", {}, result, 0);
    // Records still waiting are thrown away; a later CallDispatch on this handle gets nothing.
    connection->open = false;
    connection->waiting.clear();
    return result;
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_CallDispatch(HANDLE hSimConnect, DispatchProc pfcnDispatch, void* pContext) {
    World& world = standin::gf_world();
    // The number of records is taken under the lock, but the callbacks run after it is released,
    // so they may call back into SimConnect or this API.
    std::size_t count = 0;
    {
        std::lock_guard lock(world.mutex);
        Connection* connection = world.openConnection(hSimConnect);
        if (connection == nullptr || pfcnDispatch == nullptr) return E_FAIL;
        // Counted before the scripted failure and the quit check, so every dispatch on an open
        // connection is counted, as dispatchCount promises.
        ++connection->dispatchCount;
        const HRESULT scripted = world.scriptedResult("SimConnect_CallDispatch");
        if (FAILED(scripted)) return scripted;
        // After QUIT, dispatching goes on succeeding until the waiting records are drained, and
        // only then fails.
        if (connection->quit && connection->waiting.empty()) return E_FAIL;
        // Fixing the count now bounds the loop: if two records wait and the first callback causes
        // three more, only two are delivered and the three wait for the next call.
        count = connection->waiting.size();
    }
    // Only the records waiting now: what the callbacks cause is delivered by the next call. Each record
    // leaves the queue before its callback runs, so a callback that throws leaves the rest waiting.
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<standin::SimRecord> record;
        {
            std::lock_guard lock(world.mutex);
            // Looked up again because the lock was released during the previous callback, which
            // may have closed the connection or drained its queue; the loop then stops.
            Connection* connection = world.openConnection(hSimConnect);
            if (connection == nullptr || connection->waiting.empty()) break;
            // The record is moved out under the lock so the callback works on a record no other
            // thread can touch.
            record.emplace(std::move(connection->waiting.front()));
            connection->waiting.pop_front();
        }
        // The header pointer is valid only during the callback: the record is destroyed at the end
        // of this iteration.
        pfcnDispatch(record->header(), record->size(), pContext);
    }
    return S_OK;
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_GetLastSentPacketID(HANDLE hSimConnect, DWORD* pdwSendID) {
    // Sends::No keeps this query from taking a packet id of its own, so it reports the newest id
    // taken by a sending call, refused calls excluded.
    return standin::lf_call(hSimConnect, "SimConnect_GetLastSentPacketID", {}, Sends::No,
                            [&](World&, Connection& c, DWORD) {
                                if (pdwSendID == nullptr) return E_FAIL;
                                *pdwSendID = c.lastPacketId;
                                return S_OK;
                            });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_SubscribeToSystemEvent(HANDLE hSimConnect, SIMCONNECT_CLIENT_EVENT_ID EventID,
                                          LPCSTR SystemEventName) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_SubscribeToSystemEvent",
                   {lf_number(std::uint64_t{EventID}), lf_text(SystemEventName)}, Sends::Yes,
                   [&](World& w, Connection& c, DWORD packet) {
                       // A null name is refused on the spot: E_FAIL, and the packet id taken for
                       // this call is given back.
                       if (SystemEventName == nullptr) return E_FAIL;
                       if (!lf_isSystemEvent(SystemEventName)) {
                           // An unknown name still returns S_OK; the exception names argument 2,
                           // the event name.
                           w.sendException(c, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, packet, 2);
                           return S_OK;
                       }
                       // The upper-cased name is the key, so subscribing again to the same event
                       // replaces its client event id instead of adding a second one.
                       const std::string name = gf_upperName(SystemEventName);
                       c.subscriptions[name] = EventID;
                       // The flight state right away, so that a client can tell whether a flight runs.
                       if (name == "SIM") {
                           auto record = SimRecord::make<SIMCONNECT_RECV_EVENT>(SIMCONNECT_RECV_ID_EVENT);
                           auto& event = record.as<SIMCONNECT_RECV_EVENT>();
                           // The event comes from the subscription, not from a notification group,
                           // so no group id applies.
                           event.uGroupID = SIMCONNECT_UNUSED;
                           event.uEventID = EventID;
                           event.dwData = w.flightRunning ? 1 : 0;
                           w.send(c, std::move(record));
                       }
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_AddToDataDefinition(HANDLE hSimConnect, SIMCONNECT_DATA_DEFINITION_ID DefineID,
                                       LPCSTR DatumName, LPCSTR UnitsName, SIMCONNECT_DATATYPE DatumType,
                                       float fEpsilon, DWORD DatumID) {
    using namespace standin;
    return lf_call(
        hSimConnect, "SimConnect_AddToDataDefinition",
        {lf_number(std::uint64_t{DefineID}), lf_text(DatumName), lf_text(UnitsName),
         lf_number(std::uint64_t{DatumType}), lf_number(double{fEpsilon}), lf_number(std::uint64_t{DatumID})},
        Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
            // Checks run in argument order and the first failure picks the argument number:
            // unknown variable 2, unfitting units 3, unfitting data type 4; all three go out as
            // NAME_UNRECOGNIZED.
            if (DatumName == nullptr) return E_FAIL;
            const SimVariable* variable = gf_findVariable(DatumName);
            const DWORD badArgument = variable == nullptr                  ? 2
                                      : !gf_unitsFit(*variable, UnitsName) ? 3
                                      : !gf_typeFits(*variable, DatumType) ? 4
                                                                           : 0;
            if (badArgument != 0) {
                w.sendException(c, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, packet, badArgument);
            } else {
                // Only a successful add creates the definition; if every add for a DefineID fails,
                // later requests naming it get UNRECOGNIZED_ID. Items stay in call order, which is
                // the order gf_fixedSize and gf_applyData receive them.
                c.definitions[DefineID].push_back({variable, DatumType});
            }
            return S_OK;
        });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_MapClientEventToSimEvent(HANDLE hSimConnect, SIMCONNECT_CLIENT_EVENT_ID EventID,
                                            LPCSTR EventName) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_MapClientEventToSimEvent",
                   {lf_number(std::uint64_t{EventID}), lf_text(EventName)}, Sends::Yes,
                   [&](World& w, Connection& c, DWORD packet) {
                       if (EventName == nullptr) return E_FAIL;
                       // Mapping an EventID again overwrites its earlier name; the name is stored
                       // upper-cased.
                       if (gf_isClientEvent(EventName)) {
                           c.mappedEvents[EventID] = gf_upperName(EventName);
                       } else {
                           w.sendException(c, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, packet, 2);
                       }
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_AddClientEventToNotificationGroup(HANDLE hSimConnect,
                                                     SIMCONNECT_NOTIFICATION_GROUP_ID GroupID,
                                                     SIMCONNECT_CLIENT_EVENT_ID EventID, BOOL bMaskable) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_AddClientEventToNotificationGroup",
                   {lf_number(std::uint64_t{GroupID}), lf_number(std::uint64_t{EventID}),
                    lf_number(std::uint64_t(bMaskable != FALSE))},
                   Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
                       // An event must be mapped before it can join a group, and the group exists
                       // only after one successful add. The maskable flag is journalled as 0 or 1
                       // but not stored.
                       if (c.mappedEvents.contains(EventID)) {
                           c.groups[GroupID].insert(EventID);
                       } else {
                           w.sendException(c, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packet, 2);
                       }
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_SetNotificationGroupPriority(HANDLE hSimConnect, SIMCONNECT_NOTIFICATION_GROUP_ID GroupID,
                                                DWORD uPriority) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_SetNotificationGroupPriority",
                   {lf_number(std::uint64_t{GroupID}), lf_number(std::uint64_t{uPriority})}, Sends::Yes,
                   [&](World& w, Connection& c, DWORD packet) {
                       // The group must already hold an event, so priorities have to be set after
                       // AddClientEventToNotificationGroup.
                       if (c.groups.contains(GroupID)) {
                           c.groupPriorities[GroupID] = uPriority;
                       } else {
                           w.sendException(c, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packet, 1);
                       }
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_RequestDataOnSimObject(HANDLE hSimConnect, SIMCONNECT_DATA_REQUEST_ID RequestID,
                                          SIMCONNECT_DATA_DEFINITION_ID DefineID,
                                          SIMCONNECT_OBJECT_ID ObjectID, SIMCONNECT_PERIOD Period,
                                          SIMCONNECT_DATA_REQUEST_FLAG Flags, DWORD origin, DWORD interval,
                                          DWORD limit) {
    using namespace standin;
    return lf_call(
        hSimConnect, "SimConnect_RequestDataOnSimObject",
        {lf_number(std::uint64_t{RequestID}), lf_number(std::uint64_t{DefineID}),
         lf_number(std::uint64_t{ObjectID}), lf_number(std::uint64_t{Period}),
         lf_number(std::uint64_t{Flags}), lf_number(std::uint64_t{origin}),
         lf_number(std::uint64_t{interval}), lf_number(std::uint64_t{limit})},
        Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
            const SimObject* object = w.findObject(ObjectID);
            // The first failing check picks the argument number: unknown definition 2, unknown
            // object 3, a period other than ONCE or SECOND 4, any nonzero flag, origin, interval
            // or limit 5; all go out as UNRECOGNIZED_ID.
            const DWORD badArgument = !c.definitions.contains(DefineID) ? 2
                                      : object == nullptr               ? 3
                                      : Period != SIMCONNECT_PERIOD_ONCE && Period != SIMCONNECT_PERIOD_SECOND
                                          ? 4
                                      : Flags != 0 || origin != 0 || interval != 0 || limit != 0 ? 5
                                                                                                 : 0;
            if (badArgument != 0) {
                w.sendException(c, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packet, badArgument);
                return S_OK;
            }
            // The packet id is kept with the request, and the object is pinned by id as resolved
            // now.
            const DataRequest request{RequestID, DefineID, object->id, packet};
            if (Period == SIMCONNECT_PERIOD_ONCE) {
                // ONCE requests simply queue; two with the same request id are both kept and both
                // answered.
                c.once.push_back(request);
            } else {
                // A new request with the same id replaces the earlier one.
                std::erase_if(c.everySecond, [&](const DataRequest& r) { return r.requestId == RequestID; });
                c.everySecond.push_back(request);
            }
            return S_OK;
        });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_RequestDataOnSimObjectType(HANDLE hSimConnect, SIMCONNECT_DATA_REQUEST_ID RequestID,
                                              SIMCONNECT_DATA_DEFINITION_ID DefineID, DWORD dwRadiusMeters,
                                              SIMCONNECT_SIMOBJECT_TYPE type) {
    using namespace standin;
    return lf_call(
        hSimConnect, "SimConnect_RequestDataOnSimObjectType",
        {lf_number(std::uint64_t{RequestID}), lf_number(std::uint64_t{DefineID}),
         lf_number(std::uint64_t{dwRadiusMeters}), lf_number(std::uint64_t{type})},
        Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
            // Only AIRCRAFT and USER are accepted; the type is judged first, so an unknown type
            // reports argument 4 even when the definition is unknown too, and only a known type
            // with an unknown definition reports 2.
            const bool knownType =
                type == SIMCONNECT_SIMOBJECT_TYPE_AIRCRAFT || type == SIMCONNECT_SIMOBJECT_TYPE_USER;
            if (!c.definitions.contains(DefineID) || !knownType) {
                w.sendException(c, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packet, knownType ? 2 : 4);
            } else {
                // Each call appends a new entry, with no replacement by request id; the flag
                // records whether only the user was asked for.
                c.byType.push_back(
                    {RequestID, DefineID, dwRadiusMeters, type == SIMCONNECT_SIMOBJECT_TYPE_USER});
            }
            return S_OK;
        });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_SetDataOnSimObject(HANDLE hSimConnect, SIMCONNECT_DATA_DEFINITION_ID DefineID,
                                      SIMCONNECT_OBJECT_ID ObjectID, SIMCONNECT_DATA_SET_FLAG Flags,
                                      DWORD ArrayCount, DWORD cbUnitSize, void* pDataSet) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_SetDataOnSimObject",
                   {lf_number(std::uint64_t{DefineID}), lf_number(std::uint64_t{ObjectID}),
                    lf_number(std::uint64_t{Flags}), lf_number(std::uint64_t{ArrayCount}),
                    lf_number(std::uint64_t{cbUnitSize})},
                   Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
                       // A null data pointer is refused on the spot with E_FAIL.
                       if (pDataSet == nullptr) return E_FAIL;
                       const auto definition = c.definitions.find(DefineID);
                       SimObject* object = w.findObject(ObjectID);
                       if (definition == c.definitions.end() || object == nullptr) {
                           // When the object exists, the missing definition is blamed (argument
                           // 1); a missing object is blamed as argument 2 whether or not the
                           // definition exists.
                           w.sendException(c, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packet, object ? 1 : 2);
                           return S_OK;
                       }
                       const std::size_t size = gf_fixedSize(definition->second);
                       // A size of 0 from gf_fixedSize means the definition cannot be set this
                       // way; otherwise the unit size must match exactly and ArrayCount must be 0
                       // or 1, with too many items reported as argument 4 before a size mismatch
                       // as 5.
                       if (size == 0 || size != cbUnitSize || ArrayCount > 1) {
                           w.sendException(c, SIMCONNECT_EXCEPTION_INVALID_DATA_SIZE, packet,
                                           ArrayCount > 1 ? 4 : 5);
                           return S_OK;
                       }
                       gf_applyData(*object, definition->second, static_cast<const std::byte*>(pDataSet));
                       // The object is settled right after the new values are applied, still under
                       // the lock, so no frame ever sees the values before settling.
                       w.settle(*object);
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_TransmitClientEvent(HANDLE hSimConnect, SIMCONNECT_OBJECT_ID ObjectID,
                                       SIMCONNECT_CLIENT_EVENT_ID EventID, DWORD dwData,
                                       SIMCONNECT_NOTIFICATION_GROUP_ID GroupID,
                                       SIMCONNECT_EVENT_FLAG Flags) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_TransmitClientEvent",
                   {lf_number(std::uint64_t{ObjectID}), lf_number(std::uint64_t{EventID}),
                    lf_number(std::uint64_t{dwData}), lf_number(std::uint64_t{GroupID}),
                    lf_number(std::uint64_t{Flags})},
                   Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
                       const auto mapped = c.mappedEvents.find(EventID);
                       SimObject* object = w.findObject(ObjectID);
                       // A missing object is blamed first (argument 1); an unmapped event on an
                       // existing object is argument 2. Unlike the AI calls, the user's object is
                       // accepted, and the group and flags are only journalled.
                       if (mapped == c.mappedEvents.end() || object == nullptr) {
                           w.sendException(c, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packet, object ? 2 : 1);
                       } else {
                           gf_applyClientEvent(*object, mapped->second, dwData);
                       }
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_AICreateNonATCAircraft(HANDLE hSimConnect, LPCSTR szContainerTitle, LPCSTR szTailNumber,
                                          SIMCONNECT_DATA_INITPOSITION InitPos,
                                          SIMCONNECT_DATA_REQUEST_ID RequestID) {
    using namespace standin;
    // The whole position becomes one journal argument joined by semicolons, each number in
    // to_string form, e.g. "47.000000;8.000000;1500.000000;90.000000;1".
    const std::string position = lf_number(InitPos.Latitude) + ";" + lf_number(InitPos.Longitude) + ";" +
                                 lf_number(InitPos.Altitude) + ";" + lf_number(InitPos.Heading) + ";" +
                                 lf_number(std::uint64_t{InitPos.OnGround});
    return lf_call(
        hSimConnect, "SimConnect_AICreateNonATCAircraft",
        {lf_text(szContainerTitle), lf_text(szTailNumber), position, lf_number(std::uint64_t{RequestID})},
        Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
            if (szContainerTitle == nullptr || szTailNumber == nullptr) return E_FAIL;
            // Nothing is created yet: the creation is queued with the connection's id and this
            // packet id, due at the current frame plus createLatencyFrames, e.g. frame 10 with
            // latency 2 falls due at frame 12.
            w.creations.push_back({c.id, packet, szContainerTitle, szTailNumber, InitPos,
                                   w.frames + w.config.createLatencyFrames});
            return S_OK;
        });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_AIRemoveObject(HANDLE hSimConnect, SIMCONNECT_OBJECT_ID ObjectID,
                                  SIMCONNECT_DATA_REQUEST_ID RequestID) {
    using namespace standin;
    return lf_call(
        hSimConnect, "SimConnect_AIRemoveObject",
        {lf_number(std::uint64_t{ObjectID}), lf_number(std::uint64_t{RequestID})}, Sends::Yes,
        [&](World& w, Connection& c, DWORD packet) {
            if (lf_aiObjectFits(w, c, ObjectID, packet)) {
                // The object is checked now but stays in the world until the due frame, the
                // current frame plus removeLatencyFrames.
                w.removals.push_back({c.id, packet, ObjectID, w.frames + w.config.removeLatencyFrames});
            }
            return S_OK;
        });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_AIReleaseControl(HANDLE hSimConnect, SIMCONNECT_OBJECT_ID ObjectID,
                                    SIMCONNECT_DATA_REQUEST_ID RequestID) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_AIReleaseControl",
                   {lf_number(std::uint64_t{ObjectID}), lf_number(std::uint64_t{RequestID})}, Sends::Yes,
                   [&](World& w, Connection& c, DWORD packet) {
                       // Release takes effect at once; the second lookup cannot fail because the
                       // check just found the object under the same lock.
                       if (lf_aiObjectFits(w, c, ObjectID, packet)) w.findObject(ObjectID)->released = true;
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_AISetAircraftFlightPlan(HANDLE hSimConnect, SIMCONNECT_OBJECT_ID ObjectID,
                                           LPCSTR szFlightPlanPath, SIMCONNECT_DATA_REQUEST_ID RequestID) {
    using namespace standin;
    return lf_call(
        hSimConnect, "SimConnect_AISetAircraftFlightPlan",
        {lf_number(std::uint64_t{ObjectID}), lf_text(szFlightPlanPath), lf_number(std::uint64_t{RequestID})},
        Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
            if (szFlightPlanPath == nullptr) return E_FAIL;
            // The object is checked before the path, so a bad object produces only its own
            // exception and the file is never looked at.
            if (!lf_aiObjectFits(w, c, ObjectID, packet)) return S_OK;
            // A scripted refusal is checked before the file system; on success the path is stored
            // as given, without any added .pln.
            if (w.refuseFlightPlans || !lf_readable(szFlightPlanPath)) {
                w.sendException(c, SIMCONNECT_EXCEPTION_LOAD_FLIGHTPLAN_FAILED, packet, 2);
            } else {
                w.findObject(ObjectID)->flightPlanPath = szFlightPlanPath;
            }
            return S_OK;
        });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_AddToFacilityDefinition(HANDLE hSimConnect, SIMCONNECT_DATA_DEFINITION_ID DefineID,
                                           LPCSTR FieldName) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_AddToFacilityDefinition",
                   {lf_number(std::uint64_t{DefineID}), lf_text(FieldName)}, Sends::Yes,
                   [&](World& w, Connection& c, DWORD packet) {
                       if (FieldName == nullptr) return E_FAIL;
                       // operator[] creates the definition even when this item is rejected, so a
                       // later RequestFacilityData with this DefineID passes its check. The items
                       // so far are passed in, so whether a field fits can depend on what came
                       // before it.
                       std::vector<std::string>& items = c.facilityDefinitions[DefineID];
                       if (gf_facilityItemFits(items, FieldName)) {
                           items.emplace_back(FieldName);
                       } else {
                           w.sendException(c, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, packet, 2);
                       }
                       return S_OK;
                   });
}

HRESULT MRW_SIMCONNECT_CALL SimConnect_RequestFacilityData(HANDLE hSimConnect, SIMCONNECT_DATA_DEFINITION_ID DefineID,
                                       SIMCONNECT_DATA_REQUEST_ID RequestID, LPCSTR ICAO, LPCSTR Region) {
    using namespace standin;
    return lf_call(hSimConnect, "SimConnect_RequestFacilityData",
                   {lf_number(std::uint64_t{DefineID}), lf_number(std::uint64_t{RequestID}), lf_text(ICAO),
                    lf_text(Region)},
                   Sends::Yes, [&](World& w, Connection& c, DWORD packet) {
                       // Only the ICAO code is required; a null region is accepted and journalled
                       // as "null".
                       if (ICAO == nullptr) return E_FAIL;
                       if (!c.facilityDefinitions.contains(DefineID)) {
                           w.sendException(c, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packet, 1);
                       } else {
                           // The request is only queued with its packet id; its answer is not sent
                           // from this call.
                           c.facilityRequests.push_back({DefineID, RequestID, ICAO, packet});
                       }
                       return S_OK;
                   });
}
