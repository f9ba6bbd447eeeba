#pragma once
// The records of the aircraft the traffic engine handles, each building on the one before:
// AircraftIdentity (who the aircraft is), AcProfile (plus the performance values of ground and air
// motion), StaticAc (a profile that stands, or is to stand, in the simulator) and LiveAc (a StaticAc
// fed by RealTraffic with a stream of PositionSamples, one per hexid). Plain values with one owner,
// the engine's vectors on the main worker; moved into place, never shared.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "aircraft/ac_profile.h"
#include "airports/stand.h"
#include "foundation/fixed_code.h"
#include "foundation/lalo.h"
#include "foundation/recycling_allocator.h"
#include "foundation/thread_roles.h"
#include "traffic/model/air_path.h"
#include "traffic/model/curve_segment.h"
#include "traffic/model/step_track.h"

namespace mrw {

// One received position of a live aircraft.
struct PositionSample {
    double lat = 0.0;  // degrees
    double lon = 0.0;
    double altitudeFt = 0.0;  // corrected; 0 = on the ground
    double groundSpeedKt = 0.0;
    double trackDeg = 0.0;
    double verticalRateFpm = 0.0;
    double trueAirspeedKt = 0.0;
    std::int32_t dueTick = 0;  // engine tick at which the aircraft is to be at this sample
    bool airborne = false;     // altitudeFt > 0
    bool stationary = false;   // same position as the sample before it in the stream
    bool headingFromAdsb = false;
    std::optional<double> rollRad;
    std::optional<double> headingRad;  // true heading
};

// A live aircraft's samples: reports arrive and fall due all the time, so their blocks are recycled
// rather than returned to the heap.
using SampleStream = std::deque<PositionSample, RecyclingAllocator<PositionSample>>;

// A half hour of the week: weekday 1 to 7 and half-hour slot 0 to 47; 0, 0 = none.
struct WeekSlot {
    std::int32_t weekday = 0;
    std::int32_t slot = 0;
    friend bool operator==(const WeekSlot&, const WeekSlot&) = default;
};

// State of a record towards the simulator.
enum class SimState : std::int32_t {
    Buffer = 0,           // "buffer": no simulator object asked for yet
    Adding2Sim = 1,       // "adding2sim": creation queued or sent
    Active = 2,           // "active": created, set up and moved by the engine
    LiveryRespawn = 3,    // "liveryrespawn": being removed to be created again with another livery
    RemovingFromSim = 4,  // "removingfromsim": removal queued; the record goes when it is reported
};

enum class FlightPhase : std::int32_t {
    PushingBack = 0,
    PushedBack = 1,
    Taxi = 2,
    TakeOff = 3,
    Flying = 4,
    Parking = 5,
    Parked = 6,
    Birth = 7,  // record made, no sample handled yet
};

struct StaticAc : AcProfile {
    StaticAc() = default;
    // Takes the profile over (its texts are moved out of the source).
    StaticAc(AcProfile&& profile, std::int32_t standNumber, Lalo standPosition, double standHeadingRad,
             bool standCargo);

    std::uint32_t objectId = 0;  // 0 = not created
    Lalo standPosition;
    double standHeadingRad = 0.0;
    WeekSlot parkedSince;
    std::int32_t standNumber = 0;  // in g_parkStands, 1-based; 0 = none
    SimState simState = SimState::Buffer;
    std::int32_t throttleIndex = 5;  // last throttle index queued, 0 to 4; 5 = none yet
    std::int32_t flapsIndex = 4;     // last flaps index queued, 0 to 4
    bool standCargo = false;         // a parked aircraft on a cargo stand keeps its cabin lights off
    bool removeWhenCreated = false;  // remove the object as soon as its creation is reported
    bool eraseNeverCreated = false;  // erase the record: it never reached the simulator
    bool eraseWithdrawn = false;     // erase the record: its queued creation was withdrawn

    // Aircraft commands (client events queued under g_simConnectMutex; traffic/sim/aircraft_commands).
    // Spoilers extended (16383) or retracted (0); nothing for a rotorcraft.
    void setSpoilers(bool extended) const;
    // Gear down (1) or up (0); nothing for a rotorcraft.
    void setGear(bool down) const;
    // Throttle index 0 to 4 (0, 30, 50, 70, 100 percent); nothing when unchanged; any other index
    // sends nothing. The index is stored.
    void setThrottle(std::int32_t index);
    // Just come to rest at its stand: throttle 0, flaps 0, engines off, parked lights.
    void setUpParked();

    // Removal. Takes the aircraft out of the simulator by its state: a buffered record is
    // marked to be erased, a queued creation withdrawn, an object queued for removal.
    void removeAircraftFromSim() REQUIRES(g_mainWorkerRole);
};

// The data of definition 402 (AiPosition) in its order: the values of the last position update.
struct SimPosition {
    double lat = 0.0;  // degrees
    double lon = 0.0;
    double pitch = 0.0;    // radians, negative = nose up
    double bank = 0.0;     // radians
    double heading = 0.0;  // radians, true
    double altitudeFt = 0.0;
    double verticalSpeedFps = 0.0;
    double trueAirspeedKt = 0.0;
};
static_assert(sizeof(SimPosition) == 64);

struct TrafficReport;

struct LiveAc : StaticAc {
    LiveAc() = default;
    // Takes the profile over; the stream holds exactly the first sample.
    LiveAc(const PositionSample& firstSample, AcProfile&& profile, double reportTime);

    // What every tick reads and writes, kept together after the position: the tick walks a
    // thousand records, and a record's fields scattered over all its lines keep the walk waiting for
    // memory. The rest follows, touched only when a sample falls due or an event arrives.
    SimPosition simPosition;
    SampleStream samples;  // oldest first; the front is the target
    FlightPhase phase = FlightPhase::Birth;
    std::int32_t flareStage = 0;
    std::int32_t rotationCounter = 1;
    bool onGroundInSim = false;
    bool approaching = false;
    bool derotating = false;
    bool turnInPlace = false;
    double latStep = 0.0;  // degrees per tick at the leg's even pace: its direction; 0 while it stands
    double lonStep = 0.0;
    StepTrack stepTrack;     // the direction of that step (gf_stepTrackRad)
    double pitchStep = 0.0;  // radians per tick
    double bankStep = 0.0;
    double headingRate = 0.0;  // radians per tick, in the air
    double altStep = 0.0;      // feet per tick
    // In the air, where the leg's altitude step ends (its sample's altitude); none on other legs.
    std::optional<double> altStopFt;
    double crabRad = 0.0;  // the nose's angle off its way in the air now (into the wind)
    double targetHeading = 0.0;
    double heightAboveGround = 2500.0;
    double groundFt = 0.0;  // the ground's height under it, as the simulator last reported it
    double curveT = 0.0;
    double curveStep = 0.0;  // set every tick from stepNowM
    // The speed flown, as the metres moved per tick: each tick it moves towards what reaches the leg's
    // sample on time, by no more than the category may change it. -1 until the first leg sets it.
    double stepNowM = -1.0;
    double legLeftM = 0.0;         // metres of the leg's way still to go
    double legFastestStepM = 0.0;  // the leg's catch-up limit (and the turns' flyable pace), per tick
    double legEndStepM = 0.0;      // the step to be slowed down to at the leg's sample
    // In the air: the records' own step per tick on the leg (their speed), and the share of it flown,
    // which follows the aircraft's lead or lag on its records slowly.
    double legRecordStepM = 0.0;
    double paceFactor = 1.0;
    // In the air: the bank its records' own turn asks for on the way laid now (0: none beyond the
    // category's); the bank and roll limits rise to it (air_tables.h).
    double recordsBankRad = 0.0;
    double latPerM = 0.0;  // degrees per metre of a straight step towards the sample
    double lonPerM = 0.0;
    bool turningOnSpot = false;  // the way lay too far off the nose in the last tick: it brakes
    // Its way in the air is to be fitted in a coming tick: the tick's fits were spent when it was laid
    // (roughly) or when a new sample came.
    bool airWayToFit = false;
    CurveSegment curve;
    AirPath airPath;  // the way flown in the air on the current leg

    double lastReportTime = 0.0;  // RealTraffic timestamp of the newest sample taken
    // The records' clock: a record's due tick less its own time stamp in ticks, from the first record;
    // none before the second record is timed by it.
    std::optional<std::int64_t> recordClockTicks;
    PositionSample lastRecord;     // the newest record taken in, as checked against its positions
    double lastFedTrackDeg = 0.0;  // its track field as fed (0: none), before the checks mended it
    std::optional<PositionSample> recordBefore;  // the record before it, at another position
    // The newest span of airborne records whose speed fields held steady: its start, the way its
    // positions went since, and the field it held (record_checks.cpp judges the field over it).
    std::int32_t steadyFieldsFromTick = 0;
    double steadyFieldsWayM = 0;
    std::optional<double> steadyFieldKt;
    // The pace of their positions where the field was found broken: it stands in for the field while
    // the field holds (over a gap that starts the span again too).
    std::optional<double> brokenFieldPaceKt;
    // The way the positions of its newest airborne records went over two spans that overlap, each
    // from its start tick (record_checks.cpp judges a speed field against the older, once long enough).
    struct PositionsSpan {
        std::int32_t fromTick = 0;
        double wayM = 0;
    };
    std::optional<PositionsSpan> paceSpan;
    std::optional<PositionsSpan> newerPaceSpan;
    std::int32_t airLegTicks = 0;  // in the air, the ticks the leg takes at its pace; 0 on the ground
    std::int32_t placedAgain = 0;  // times it was placed again at its records, its lag beyond bound
    Lalo clearCheckPosition;
    std::int64_t parkedAt = 0;  // wall-clock time stamp in 100 ns units at which it parked

    // Motion state, first group.
    std::int32_t streamEndState = 0;  // 0 fed; n > 0 extrapolated samples left; -1 expired
    std::int32_t holdStartTick = 0;

    FlightPhase previousPhase = FlightPhase::Birth;
    bool parkedTimeExempt = false;
    bool hasFlightPlan = false;
    bool firstSampleSkipped = false;
    bool loneRecordWaited = false;  // buffered: its first record fell due before a second came

    // Motion state, second group.
    bool holding = false;
    double targetVsFpm = 0.0;
    double speedKt = 0.0;  // sent as true airspeed; negative while pushing back
    double curveAngleDeg = 0.0;
    PositionSample pushbackOtherEnd;
    Lalo lastParkTryPosition;
    std::int32_t earlyLimit = 1000;
    std::int32_t lateLimit = 1000;
    std::int32_t pushbackCounter = 0;  // 2 pushback built, 1 curve started, 0 none
    std::int32_t moveCount = 0;
    double heightAboveField = 0.0;
    double touchdownHeading = 0.0;
    double pushbackLastDistance = 0.0;
    double standStartDistance = 0.0;
    double standMaxDistance = 0.0;
    double turnInPlaceDeg = 0.0;
    std::optional<double> respawnHeading;
    bool pushbackTurnsRight = false;
    bool pushbackTurnKnown = false;
    std::optional<double> fieldElevation;
    bool landed = false;
    bool quickTurnaround = false;
    bool goAroundDone = false;
    bool takeOffRoll = false;
    bool cruiseConfigured = false;
    bool lowConfigured = false;
    bool landingRoll = false;
    bool leavingStand = false;

    // Engine: intake, spawn, identity changes.
    void decideSpawn() REQUIRES(g_mainWorkerRole);
    bool spawnBlocked() REQUIRES(g_mainWorkerRole);
    void prepareCreatePosition() REQUIRES(g_mainWorkerRole);
    void parkAfterCreation() REQUIRES(g_mainWorkerRole);
    void setAiFlightPlan() REQUIRES(g_mainWorkerRole);
    bool respawnOnChange(const TrafficReport& report) REQUIRES(g_mainWorkerRole);
    void mergeIdentity(const TrafficReport& report);
    bool updateRoute(const TrafficReport& report) REQUIRES(g_mainWorkerRole);
    bool updateRegistration(const TrafficReport& report) REQUIRES(g_mainWorkerRole);
    bool checkRegistrationLivery(const TrafficReport& report) REQUIRES(g_mainWorkerRole);
    void resetLivery() REQUIRES(g_mainWorkerRole);

    // The record's own changes, kept with the records (traffic/model) for every sub-floor to call.
    // An active static aircraft whose stand this one, on the ground, would touch is removed.
    void removeStaticInWay() REQUIRES(g_mainWorkerRole);
    // Its object gone for a new livery, the record waits in the buffer to be created anew.
    void returnToBuffer() REQUIRES(g_mainWorkerRole);
    // Stores the old phase in previousPhase when the phase really changes.
    void setPhase(FlightPhase newPhase);

    // Motion: sample stream, ground and air motion, stream end.
    // The limits a stream that is fed again starts with.
    void resetTimingLimits();
    // earlyLimit and lateLimit each drop by 100 towards 1000.
    void relaxTimingLimits();
    // Ticks of the leg to the sample after the front: its due tick minus now, at least 25; in the
    // air the ticks it takes at its pace.
    std::int32_t legTicks() const;
    // Takes a new record of the aircraft: timed by the records' own clock, its speed and track
    // checked against its positions, then joined to the stream (decodeExisting).
    void takeRecord(PositionSample& sample, double reportTime) REQUIRES(g_mainWorkerRole);
    // The records' due tick of a sample received due at sample.dueTick with the time stamp.
    void timeByRecordClock(PositionSample& sample, double reportTime);
    // Judges a speed field held steady over a span of records against the way their positions went,
    // and sets the span's pace in its place where the field is broken.
    void judgeSteadyField(PositionSample& sample, const PositionSample& before, double fieldKt);
    // Carries the spans of airborne records on to the record, and sets the older span's pace in place
    // of a speed field far below the least its positions may have flown at over it.
    void judgeFieldOverSpan(PositionSample& sample, const PositionSample& before, double fastestKt);
    // Replaces a speed or track field that the record's position contradicts, and takes a record at
    // taxi speed for an airborne one where its positions or height say it flies.
    void checkRecordFields(PositionSample& sample) REQUIRES(g_mainWorkerRole);
    // In the air: the ticks the aircraft is behind its records on the leg (negative: ahead).
    double lagTicks() const;
    // Beyond the bound of its lag, passes over the samples already due or places the aircraft again
    // where its records are now; the leg is then laid anew from there.
    void keepUpWithRecords() REQUIRES(g_mainWorkerRole);
    // The leg ends at this tick: when its sample falls due, or in the air where the aircraft has flown
    // the leg's way, early or late.
    bool legEnds() const;

    // Sample stream and per-tick stepping.
    void nextPosMain() REQUIRES(g_mainWorkerRole);
    void advanceToNextSample() REQUIRES(g_mainWorkerRole);
    void stepTick() REQUIRES(g_mainWorkerRole);
    double headingErrorToNext() const;
    void decodeExisting(PositionSample& sample) REQUIRES(g_mainWorkerRole);

    // Ground motion.
    void nextPosGround() REQUIRES(g_mainWorkerRole);
    void stepGround();
    void startPushback();
    void startPullOut();
    void buildCurve();
    void insertMidSample();
    void splitOnSpeedChange();
    void timeGroundLeg();
    void setNextDue(std::int32_t ticks);
    double groundSpeedKt() const;
    void startTakeOffRoll();
    void drive2Stand(Lalo standLalo, double standHeading);
    void arriveAtStand() REQUIRES(g_mainWorkerRole);
    void updateStandCargoFlag();

    // Air motion.
    void stepAir();
    void stepAirborne() REQUIRES(g_mainWorkerRole);
    void configureLowAltitude() REQUIRES(g_mainWorkerRole);
    void configureApproach() REQUIRES(g_mainWorkerRole);
    double setTouchdownRate();
    void setClimbStep();
    bool skipToAirborneSample(std::size_t k);
    void setBankStep(double headingError, double ticks);
    // In the air: the turn rate and bank step that steer onto targetHeading (every tick).
    void steerInAir();
    void startTakeOff();
    bool reachesLiftOffSpeed() const;
    bool checkNewPosDuringLanding(PositionSample& sample);

    // Livery respawn (motion) and the user-path test (parking; kind 0: active aircraft, 1: before a
    // spawn).
    void liveryRespawn() REQUIRES(g_mainWorkerRole);
    bool removeIfInUserPath(int kind) REQUIRES(g_mainWorkerRole);

    // Stream end and new samples on the ground.
    bool onStreamEnd() REQUIRES(g_mainWorkerRole);
    void extrapolateSample(std::int32_t count);
    bool checkExtendingSituations(PositionSample& sample) REQUIRES(g_mainWorkerRole);
    bool acceptGroundSample(PositionSample& sample);
    void prepareDeparture(PositionSample& sample);

    // Stand choice. A taxiing aircraft (wide: after a landing) is given the nearest fitting stand
    // (claimStand, parking: false when it takes none) and driven onto it (try2Park, motion); an
    // aircraft born on the ground gets a copy of its stand, or none.
    bool claimStand(bool wide) REQUIRES(g_mainWorkerRole);
    void try2Park(bool wide) REQUIRES(g_mainWorkerRole);
    std::optional<Stand> standForGroundBirth() REQUIRES(g_mainWorkerRole);
};

// A new profile from a copy of the identity, with the per-category values of its model.
AcProfile gf_makeAcProfile(const AircraftIdentity& identity);

// Names for the log (gf_categoryName: aircraft/ac_category.h); a value without a name throws
// std::out_of_range.
std::string_view gf_phaseName(FlightPhase phase);
std::string_view gf_simStateName(SimState state);

}  // namespace mrw
