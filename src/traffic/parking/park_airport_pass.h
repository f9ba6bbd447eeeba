#pragma once
// The park airport: chosen on the ground (the closest airport with an airport file) or in the air
// (the nearest listed airport in range and below the height), its file read into the stands, and
// left with all its parking when the user flies out of sight or nears another listed airport. Main
// worker only.

#include <string>

#include "airports/airport.h"
#include "foundation/lalo.h"
#include "foundation/thread_roles.h"

namespace mrw {

// The park-airport pass, every 16 seconds; `initial` for the pass at the start of the main loop.
void lf_checkParkAirport(bool initial) REQUIRES(g_mainWorkerRole);
// First step of a calculation: the parking controls off and the live callsigns collected.
void lf_beginParkingCalculation(bool showMessage);
// Reads the park airport's file; the empty text on success, else the error text.
std::string lf_readParkedFile() REQUIRES(g_mainWorkerRole);
// Removes all static parking and the live aircraft on the ground, then forgets the park airport.
void lf_clearParking() REQUIRES(g_mainWorkerRole);
// Forgets the park airport (saving its learned file when its file was read).
void lf_onParkAirportChanged() REQUIRES(g_mainWorkerRole);

// Makes the airport the park airport (an empty code: none) and publishes it to the Traffic Reader
// and, its code, to the threads that compare it with the park airports list.
void gf_setParkAirport(const Airport& airport) REQUIRES(g_mainWorkerRole);
// Publishes the park airport's position and elevation to the Traffic Reader; none without one.
void gf_publishParkAirport() REQUIRES(g_mainWorkerRole);

}  // namespace mrw
