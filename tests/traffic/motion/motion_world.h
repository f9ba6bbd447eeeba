#pragma once
// A small world in which live aircraft are fed their samples and stepped tick by tick over flat
// ground, with the properties every aircraft must keep checked after every tick.
//
// The spawn and the creation are reduced to what the motion code needs: a buffered aircraft is
// created at once when its first sample is due (at a stand when its first two samples stand on one).
// Every 20 ticks each aircraft at most 2500 ft above the ground gets the simulator's in-range report
// (on-ground state, ground elevation, height above ground), posted as the SimConnect client posts it
// and drained by the engine, whose handler also lands it.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lalo.h"
#include "traffic/model/aircraft_records.h"

namespace mrw::test {

// The feed's own rules: a record at or below this speed is on the ground, and one on the ground is kept
// only within this distance of the park airport.
inline constexpr double kFeedTaxiSpeedKt = 35;
inline constexpr double kFeedGroundRadiusNm = 5;

// One received sample of one aircraft: it falls due 3000 ticks after the tick it arrives at, which is
// lateTicks after the tick of its own time (a record handed on late).
struct FedSample {
    std::int32_t tick = 0;
    std::int32_t lateTicks = 0;
    // The tick of the record's own time stamp where it was fed with another (stamped on receipt): its
    // records' gaps by their own stamps judge whether they jump, which the hand-over squeezes or
    // stretches. None: its fed stamp is its own.
    std::optional<std::int32_t> ownStampTick;
    std::uint32_t hexid = 0;
    AcCategory category = AcCategory::Large;
    std::string callsign;
    PositionSample sample;
};

// What a person watching the traffic would notice, measured for every aircraft at every tick.
enum class Watched {
    HeadingOffTrack,      // airborne above 60 kt: heading off the track over the ground (deg)
    BankOffTurn,          // airborne: bank off the coordinated-turn bank of the turn flown (deg)
    BankBeyondLimit,      // airborne: bank beyond the category's largest bank (deg)
    AgainstHeading,       // on the ground outside a pushback: movement off the heading (deg)
    GroundSpeedExcess,    // on the ground: speed above max(1.5 v, v + 15 kt), v the samples' speed (kt),
                          // unless braking as hard as the category may (samples slowing faster)
    AirSpeedRatio,        // airborne: speed over the samples' speed, unless slowing as fast as the
                          // category may
    ClimbInDescent,       // below 3000 ft above the ground, samples not climbing: climb (ft)
    TouchdownMiss,        // a landing's distance from where its samples touch down (m)
    DescentInClimb,       // airborne, samples climbing: descent (ft), unless above both records of
                          // the leg it is on (closing on them from above)
    BankKeptInHover,      // standing still in the air: bank beyond rolling level at the roll rate (deg)
    HeightOffSamples,     // outside a touchdown leg (from an airborne record to a ground one), an
                          // approach between airborne records included: above the higher or below
                          // the lower of the two records as fed of the leg it is on (ft; a ground
                          // record counts at the ground's height), unless closing on them at the
                          // profile's full vertical step; lifting off (rotation and soft start) it
                          // may lag below them; not judged beyond the newest record taken in (nor
                          // once every record is taken in and the stream has run out: made-up
                          // samples), nor on a leg whose records climb or descend faster than the
                          // profile may
    SpeedStepExcess,      // the speed's change beyond the category's acceleration, or deceleration
                          // (on the ground its braking), in the air and on the ground (m/s2): over
                          // the last second, so that a step that keeps within its limit is not
                          // mistaken for one beyond it where the flat way of a leg meets the next
                          // (its metres east differ by a ten-thousandth); not in a pushback nor from
                          // the creation
    BankRateExcess,       // in the air before or after the tick: the bank's change in one tick beyond
                          // the category's largest bank change per tick (deg)
    TurnBeyondSamples,    // in the air: how far the direction of flight has turned, either way, beyond
                          // the turn of the way from each of its samples to the next since it took off
                          // or was created (deg): an orbit its samples do not fly (the way, not the
                          // track fields, which a broken feed sends far off it)
    BehindSamples,        // in the air: how long after its fed due tick the aircraft reaches the fed
                          // sample it flies to (s)
    AheadOfSamples,       // at an airborne fed sample's due tick, the aircraft in the air: how long the
                          // sample's speed takes over the way the aircraft is past it along its track,
                          // less the time the record was handed on late (s)
    GroundUnderAirborne,  // on the ground outside a take-off, both records as fed of its leg airborne:
                          // the lower of their heights above the ground (ft); not once its records
                          // have all been taken in and its stream has run out (a landing the motion
                          // makes up after records that end in the air)
    BackwardsInAir,       // airborne above 10 kt: the heading off the track over the ground (deg)
    AirborneAfterFinal,   // in the air after a fed ground record that ends a descent to the park
                          // airport and is not followed by an airborne one: how long after the ground
                          // record's due tick (s), until the aircraft is first on the ground or its
                          // records are airborne again (a low pass); only for the records due since
                          // it was created (a re-created aircraft does not answer for its earlier
                          // life's landing)
    SpeedSwing,           // in the air for a minute in which its records as fed hold their speed
                          // within 5 %: the flown speed's swing over that minute (highest over lowest
                          // of its one-second speeds, less 1)
    FarFromNewestRecord,  // the distance to the newest record taken in beyond the way along the
                          // records from the one the lag bound lets it be at, and the way made-up
                          // samples go on after the newest (km)
    StillAfterRecords,    // neither parked nor holding: how long after its last record's due tick the
                          // aircraft is still in the simulator (s)
    UnderGround,          // how far it is under the ground beyond what 25 of its vertical steps go (the
                          // simulator reports the ground every 20 ticks) (ft)
    PaceExcess,           // a tick's change of position beyond what the category flies at its highest
                          // pace, or where its records as fed fly faster, beyond their speed by the
                          // share the air speed ratio grants (kt); a placement is judged as one
    PlacementJump,        // placed again at its records: the jump beyond what the category flies in a
                          // tick at its highest pace, unless its records taken in since the leg it was
                          // on jump farther than the category can fly between their stamps (m)
    TouchdownSpeed,       // a landing's speed over the ground at its touchdown over the category's
                          // landing speed (its lift-off speed; a rotorcraft's the feed's taxi speed)
    TouchdownBank,        // a landing's bank at its touchdown (deg)
    StepBeyondRecords,    // a tick's move beyond max(3 v, v + 100 kt), v its records' speed as fed (kt):
                          // a coarse bound no motion should come near (a taxi chasing a position its
                          // records jumped to across the apron does)
};
inline constexpr std::size_t kWatchedCount = 28;

// The largest value a watched quantity may take.
double gf_watchedBound(Watched what);
const char* gf_watchedName(Watched what);
// A short name of it, one word.
const char* gf_watchedKey(Watched what);

// How near the aircraft are to their fed samples at the ticks those fall due (aircraft in the
// simulator only): off their track (the line through their fed samples), and from the sample itself
// (the aircraft fly their legs at the samples' speeds, so they run ahead or behind the feed's times).
struct Fidelity {
    std::size_t samples = 0;
    double medianOffTrackM = 0;
    double shareOffTrackWithin100M = 0;
    double medianFromSampleM = 0;
    double shareFromSampleWithin100M = 0;
};

// The worst value of a watched quantity over a run, and where it happened.
struct WorstCase {
    double value = 0;
    std::string callsign;
    std::int32_t tick = 0;
    std::string detail;
    int ticksBeyond = 0;  // ticks at which the bound was broken
    int ticksMeasured = 0;
};

// How an aircraft left the simulator: its height above the ground (ft), on the ground or not.
struct Leaving {
    std::int32_t tick = 0;
    double heightFt = 0;
    bool onGround = false;
    Lalo at;
};

// The ticks over which the speed's change is measured against its limits.
inline constexpr std::size_t kSpeedWindowTicks = 100;
// The seconds over which the flown speed's swing is measured.
inline constexpr std::size_t kSwingSeconds = 60;

class MotionWorld {
  public:
    // The ground lies at groundFt within 5 nm of the park airport, falling evenly to 0 ft at 6 nm.
    explicit MotionWorld(double groundFt);

    // Runs from the first fed tick until every aircraft has left or the tick limit is reached.
    void run(std::vector<FedSample> feed, std::int32_t extraTicks);

    // A property judged by the run's figures: its ticks beyond the bound are counted (worst()), but
    // give no failure line, so that the lines left name every other break.
    void countOnly(Watched what) { m_countOnly[static_cast<std::size_t>(what)] = true; }
    // One line per broken property; empty when all held.
    const std::vector<std::string>& failures() const { return m_failures; }
    // Aircraft created, and aircraft that left the simulator, over the run.
    int created() const { return m_created; }
    int removed() const { return m_removed; }
    // Times any aircraft was placed again at its records, its lag beyond bound, and the metres of
    // those jumps together.
    int placedAgain() const { return m_placedAgain; }
    double placedAgainMetres() const { return m_placedAgainM; }
    // Phases reached by any aircraft.
    const std::map<FlightPhase, int>& phasesSeen() const { return m_phasesSeen; }
    // The worst case of every watched quantity; a value beyond its bound is also a failure.
    const WorstCase& worst(Watched what) const { return m_worst[static_cast<std::size_t>(what)]; }
    // One line per watched quantity: name, value, aircraft, tick.
    std::string worstCasesText() const;
    // Landings (touchdowns from the air) over the run, with or without a touchdown in the samples.
    int landings() const { return m_landings; }
    // The lowest height above the ground (ft) of any aircraft in the simulator over the run.
    double lowestHeightFt() const { return m_lowestHeightFt; }
    // How the aircraft left the simulator; none while it has not.
    std::optional<Leaving> leaving(std::uint32_t hexid) const;
    Fidelity fidelity() const;

  private:
    struct Watch {
        SimPosition before;
        double crabBefore = 0;  // the nose's crab off its way into the wind, before the tick
        FlightPhase phase = FlightPhase::Birth;
        bool flyingBefore = false;  // in the phase of flight before the tick
        double legSpeedKt = 0;
        bool firstUpdate = true;
        int placedAgain = 0;           // times the aircraft was placed again at its records, as last seen
        std::int32_t runOutTick = -1;  // when the stream last ran out; -1 while fed
        bool runOutOnGround = false;
        std::int32_t contactTicks = 0;  // ticks in contact with the ground while flying
        bool samplesClimb = false;      // the leg's later record lies above the one before
        // The two altitudes of the leg of the records as fed that the aircraft is on and whether
        // each is airborne; no leg before two records are taken in.
        std::array<double, 2> legAltitudeFt{};
        std::array<bool, 2> legAirborne{};
        std::array<bool, 2> legFlyingGround{};  // a ground record at flying pace between airborne ones
        // Of such a record, the lower and the higher of the airborne records either side of it.
        std::array<std::pair<double, double>, 2> legStandInFt{};
        double legClimbFtPerTick = 0;  // of the leg's records as fed, both airborne; 0 otherwise
        bool legKnown = false;
        double lowestFt = -1e9;    // lowest altitude since the samples last climbed; -1e9 none
        double highestFt = -1e9;   // highest altitude since the samples began to climb; -1e9 none
        bool onGroundSeen = true;  // on the ground at the last check
        // The speeds and the limits of the speed's change of the last ticks (m/s; m/s per tick),
        // a ring; `speeds` of them known since the creation or the pushback.
        std::array<double, kSpeedWindowTicks> speedMps{};
        std::array<double, kSpeedWindowTicks> accelLimit{};
        std::array<double, kSpeedWindowTicks> decelLimit{};
        std::size_t speeds = 0;
        // The direction of flight's turn and its samples' (rad), signed, and the extremes of their
        // difference since the aircraft was last on the ground.
        double turnedRad = 0;
        double samplesTurnedRad = 0;
        double turnGapLowRad = 0;
        double turnGapHighRad = 0;
        double turnedAtLowRad = 0;  // the turn at the extremes
        double turnedAtHighRad = 0;
        // The fed sample the aircraft flies to, as last looked up: its position and its place among
        // the fed samples (-1 for none: a sample made up after its stream ran out).
        Lalo frontAt;
        std::ptrdiff_t frontRecord = -1;
        double behindS = 0;  // how late it reaches that sample; 0 when it is no fed sample
        // The leg of the records as fed that the aircraft is on (its first record's place among
        // them), matched forward only; whether the aircraft is beyond the newest record taken in.
        std::size_t fedLeg = 0;
        bool beyondRecords = false;
        std::size_t finalsMet = 0;  // the finals of its records on which it has been on the ground
        // The flown speed of each of the last seconds in the air (kt), a ring; `airSeconds` of them
        // in a row known, and the way flown in the second under way (nm).
        std::array<double, kSwingSeconds> secondKt{};
        std::size_t airSeconds = 0;
        double secondNm = 0;
        bool secondAirborne = true;
    };
    // A leg of the fed samples on which they touch down: the last airborne and the first ground one.
    using Segment = std::pair<Lalo, Lalo>;

    double groundAt(const SimPosition& p) const;
    double groundAt(Lalo at) const;
    double bound(Watched what) const { return m_bounds[static_cast<std::size_t>(what)]; }
    void intake(const FedSample& fed, std::int32_t tick);
    void spawn(LiveAc& ac, std::int32_t tick);
    void reportInRange(const LiveAc& ac) const;
    void check(LiveAc& ac, Watch& watch, std::int32_t tick, bool wasOnGround);
    void fail(const LiveAc& ac, std::int32_t tick, const std::string& what);
    void watch(const LiveAc& ac, Watch& w, std::int32_t tick, bool wasOnGround);
    void note(const LiveAc& ac, std::int32_t tick, Watched what, double value, const std::string& detail);
    void noteTouchdown(const LiveAc& ac, const Watch& w, std::int32_t tick, double speedKt);
    void notePlacement(const LiveAc& ac, Watch& w, std::int32_t tick);
    bool recordsJump(const LiveAc& ac, const Watch& w, std::int32_t tick) const;
    double fedLegSpeedKt(const LiveAc& ac, const Watch& w, std::int32_t tick) const;
    void noteSpeedStep(const LiveAc& ac, Watch& w, std::int32_t tick, double speedMps, bool onGround);
    void measureDueSamples(std::int32_t tick);

    // A fed sample at the tick it falls due.
    struct DueSample {
        std::int32_t tick = 0;
        std::uint32_t hexid = 0;
        Lalo position;
        double trackRad = 0;
        bool airborne = false;
        std::int32_t lateTicks = 0;
        double speedMps = 0;
        double paceMps = 0;  // from the record before, by their own stamps; 0 for the first
        AcCategory category = AcCategory::Large;
        bool flyingGround = false;  // see markFlyingGround
        double altitudeFt = 0;
        double alongM = 0;  // the way along the aircraft's records from its first to this one
        std::pair<double, double> standInFt;  // of a flying ground record: see markFlyingGround
        // The way to it from the record before it that lies far enough back to give one (NaN where
        // none does), and that record's due tick.
        double wayRad = 0;
        std::int32_t wayFromTick = 0;
        // When its position was new: a record in the air that moves by its speed field but repeats the
        // position of the record before (a stale position resent with a new time) says where the
        // aircraft was when that position was first reported, not where it is at its own time.
        std::int32_t positionTick = 0;
        std::int32_t ownStampTick = 0;  // the tick of its own time stamp
    };
    void markFlyingGround(std::vector<DueSample>& records) const;
    // A final of the records: the due tick of its ground record, and of the first airborne record
    // after it (none: the largest tick).
    struct Final {
        std::int32_t groundDue = 0;
        std::int32_t airborneAgainDue = 0;
    };
    std::vector<Final> finalsOf(const std::vector<DueSample>& records) const;
    void noteSamplesTurn(const DueSample& due, const LiveAc& ac);
    void noteAheadOfSample(const DueSample& due, const LiveAc& ac);
    void noteBehindSamples(const LiveAc& ac, const Watch& w, std::int32_t tick);
    void lookUpFrontRecord(const LiveAc& ac, Watch& w);
    void noteTurnBeyondSamples(const LiveAc& ac, Watch& w, std::int32_t tick);
    static void restartTurnGap(Watch& w);
    void noteGroundUnderAirborne(const LiveAc& ac, const Watch& w, std::int32_t tick);
    void matchFedLeg(const LiveAc& ac, Watch& w, std::int32_t tick);
    void noteHeightOffSamples(const LiveAc& ac, const Watch& w, std::int32_t tick);
    void noteAirborneAfterFinal(const LiveAc& ac, Watch& w, std::int32_t tick);
    void noteSpeedSwing(const LiveAc& ac, Watch& w, std::int32_t tick, double movedNm, bool airborne);
    void noteFarFromNewestRecord(const LiveAc& ac, std::int32_t tick);
    void noteStillAfterRecords(const LiveAc& ac, std::int32_t tick);
    std::size_t takenIn(std::uint32_t hexid, std::int32_t tick) const;
    // Its records all taken in and its stream run out: it flies samples the motion made up.
    bool flyingMadeUpEnd(const LiveAc& ac, std::int32_t tick);
    std::string stillHereText(const LiveAc& ac) const;

    double m_groundFt;
    std::map<std::uint32_t, Watch> m_watches;
    std::vector<std::string> m_failures;
    std::map<FlightPhase, int> m_phasesSeen;
    int m_created = 0;
    int m_removed = 0;
    int m_placedAgain = 0;
    double m_placedAgainM = 0;
    int m_landings = 0;
    int m_landingsWithoutSampleTouchdown = 0;
    double m_lowestHeightFt = 1e9;
    std::array<WorstCase, kWatchedCount> m_worst{};
    std::array<double, kWatchedCount> m_bounds{};
    std::array<bool, kWatchedCount> m_countOnly{};
    std::map<std::uint32_t, std::vector<Segment>> m_sampleTouchdowns;
    std::vector<DueSample> m_dueSamples;  // by tick
    std::size_t m_nextDue = 0;
    std::map<std::uint32_t, std::vector<Lalo>> m_tracks;           // the fed samples of each aircraft
    std::map<std::uint32_t, std::vector<DueSample>> m_fedSamples;  // of each aircraft, by due tick
    std::map<std::uint32_t, DueSample> m_lastWay;       // the last fed sample fallen due with a way to it
    std::map<std::uint32_t, PositionSample> m_lastFed;  // the last fed sample taken in
    std::map<std::uint32_t, std::vector<Final>> m_finals;
    std::vector<double> m_offTrackM;
    std::vector<double> m_fromSampleM;
    std::map<std::uint32_t, Leaving> m_leavings;
};

}  // namespace mrw::test
