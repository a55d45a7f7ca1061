/*
 * Translates numeric codes into names through three constant tables in which an entry's position
 * is its code. All six public functions go through lookup, which checks the code against the
 * table's length and falls back to one shared text, so no code makes them fail. They come in two
 * forms over the same data: one returns a string of the caller's own, the other a view of the
 * literal itself. The tables are built while compiling and never change, so there is no setup to
 * run first and no state shared between calls.
 */
#include "rules/ride_names.h"

#include <array>
#include <span>
#include <string_view>

namespace rw {

namespace {

using namespace std::string_view_literals;

// An ordinary name as far as callers can see: nothing else in the result marks the code as
// unknown. Code that must tell the two apart has to check the code's range itself, as isGameMode
// does for operating modes.
constexpr std::string_view Unknown = "ERROR!";

// The array's length and element type are deduced from the entries, which is why each literal
// carries the sv suffix: deduction needs them all to be of one type, and a plain literal would not
// compile among them. The numbers in the trailing comments are for the reader alone; it is the
// position that counts. The "(reserved)" entries therefore have to stay: without the one at 64,
// "Wooden Reverser Roller Coaster" would slide from 65 to 64 and each later name would be off by
// one.
constexpr std::array RideTypeNames = {
    "Wooden Roller Coaster"sv,               //  0
    "Stand-Up Steel Roller Coaster"sv,       //  1
    "Suspended Roller Coaster"sv,            //  2
    "Inverted Roller Coaster"sv,             //  3
    "Steel Mini Roller Coaster"sv,           //  4
    "Miniature Railroad"sv,                  //  5
    "Monorail"sv,                            //  6
    "Suspended Single-Rail Roller Coaster"sv, // 7
    "Boat Hire"sv,                           //  8
    "Wooden Crazy Rodent Roller Coaster"sv,  //  9
    "Single-Rail Roller Coaster"sv,          // 10
    "Car Ride"sv,                            // 11
    "Whoa Belly"sv,                          // 12
    "Bobsled Roller Coaster"sv,              // 13
    "Observation Tower"sv,                   // 14
    "Steel Roller Coaster"sv,                // 15
    "Water Slide"sv,                         // 16
    "Mine Train Roller Coaster"sv,           // 17
    "Chairlift"sv,                           // 18
    "Steel Corkscrew Roller Coaster"sv,      // 19
    "Hedge Maze"sv,                          // 20
    "Spiral Slide"sv,                        // 21
    "Go Karts"sv,                            // 22
    "Log Flume"sv,                           // 23
    "River Rapids"sv,                        // 24
    "Bumper Cars"sv,                         // 25
    "Swinging Ship"sv,                       // 26
    "Swinging Inverter Ship"sv,              // 27
    "Ice Cream Stall"sv,                     // 28
    "Fries Stall"sv,                         // 29
    "Drink Stall"sv,                         // 30
    "Cotton Candy Stall"sv,                  // 31
    "Burger Bar"sv,                          // 32
    "Merry-Go-Round"sv,                      // 33
    "Balloon Stall"sv,                       // 34
    "Information Kiosk"sv,                   // 35
    "Bathroom"sv,                            // 36
    "Ferris Wheel"sv,                        // 37
    "Motion Simulator"sv,                    // 38
    "3D Cinema"sv,                           // 39
    "Gravitron"sv,                           // 40
    "Space Rings"sv,                         // 41
    "Reverse Whoa Belly Roller Coaster"sv,   // 42
    "Souvenir Stall"sv,                      // 43
    "Vertical Roller Coaster"sv,             // 44
    "Pizza Stall"sv,                         // 45
    "Scrambled Eggs"sv,                      // 46
    "Haunted House"sv,                       // 47
    "Popcorn Stall"sv,                       // 48
    "Circus Show"sv,                         // 49
    "Ghost Train"sv,                         // 50
    "Steel Twister Roller Coaster"sv,        // 51
    "Wooden Twister Roller Coaster"sv,       // 52
    "Wooden Side-Friction Roller Coaster"sv, // 53
    "Steel Wild Mouse Roller Coaster"sv,     // 54
    "Hot Dog Stall"sv,                       // 55
    "Exotic Sea-Food Stall"sv,               // 56
    "Hat Stall"sv,                           // 57
    "Candy Apple Stand"sv,                   // 58
    "Virginia Reel"sv,                       // 59
    "River Ride"sv,                          // 60
    "Cycle Monorail"sv,                      // 61
    "Flying Roller Coaster"sv,               // 62
    "Suspended Monorail"sv,                  // 63
    "(reserved)"sv,                          // 64
    "Wooden Reverser Roller Coaster"sv,      // 65
    "Heartline Twister Roller Coaster"sv,    // 66
    "Miniature Golf"sv,                      // 67
    "(reserved)"sv,                          // 68
    "Roto-Drop"sv,                           // 69
    "Flying Saucers"sv,                      // 70
    "Crooked House"sv,                       // 71
    "Cycle Railway"sv,                       // 72
    // The second expansion pack's ride types.
    "Suspended Looping Roller Coaster"sv,    // 73
    "Water Coaster"sv,                       // 74
    "Air Powered Vertical Roller Coaster"sv, // 75
    "Inverted Wild Mouse Roller Coaster"sv,  // 76
    "Jet Skis"sv,                            // 77
    "T-Shirt Stall"sv,                       // 78
    "Raft Ride"sv,                           // 79
    "Doughnut Shop"sv,                       // 80
    "Enterprise"sv,                          // 81
    "Coffee Shop"sv,                         // 82
    "Fried Chicken Stall"sv,                 // 83
    "Lemonade Stall"sv,                      // 84
};
// Holds the table to codes 0 to 84, the same span as RideTypeEditions in rules/game_editions.cpp.
// It also catches a forgotten comma, which would otherwise compile: two neighbouring literals
// would join into one name and leave 84 entries. It can't notice two names that have swapped
// places, so the order needs checking by eye after an edit.
static_assert(RideTypeNames.size() == 85);

// Names here are not unique, so a name can't be turned back into a code: 0, 31, 55 and 56 all read
// "Roller Coaster Train", and 14 and 62 both read "Mouse Cars". Making them differ here would
// change the name wherever it is used, while vehicleListNames adds its suffix just where a list
// needs one. These codes are numbered apart from the ride types even where the words agree: "Go
// Karts" is vehicle 35 but ride type 22.
constexpr std::array VehicleNames = {
    "Roller Coaster Train"sv,                    //  0
    "Roller Coaster Train (facing backwards)"sv, //  1
    "Wooden Roller Coaster Train"sv,             //  2
    "Suspended Chairs"sv,                        //  3
    "Suspended Swinging Cars"sv,                 //  4
    "'Ladybird' Cars"sv,                         //  5
    "Stand-Up Roller Coaster Cars"sv,            //  6
    "Spinning Cars"sv,                           //  7
    "Single-Person Swinging Chairs"sv,           //  8
    "Swan Pedal-Boats"sv,                        //  9
    "Large Monorail Train"sv,                    // 10
    "Canoes"sv,                                  // 11
    "Rowing Boats"sv,                            // 12
    "Steam Train"sv,                             // 13
    "Mouse Cars"sv,                              // 14
    "Bumper Boats"sv,                            // 15
    "Wooden Roller Coaster Train (backwards)"sv, // 16
    "'Rocket' Cars"sv,                           // 17
    "Horses"sv,                                  // 18
    "Sportscars"sv,                              // 19
    "Lying-Down Swinging Cars"sv,                // 20
    "Mine Trucks"sv,                             // 21
    "Suspended Swinging Airplane Cars"sv,        // 22
    "Small Monorail Cars"sv,                     // 23
    "Water Tricycles"sv,                         // 24
    "Whoa Belly Car"sv,                          // 25
    "Bobsleigh Cars"sv,                          // 26
    "Dinghies"sv,                                // 27
    "Rotating Cabin"sv,                          // 28
    "Mine Train"sv,                              // 29
    "Chairlift Cars"sv,                          // 30
    "Roller Coaster Train"sv,                    // 31
    "Motorbikes"sv,                              // 32
    "Racing Cars"sv,                             // 33
    "Trucks"sv,                                  // 34
    "Go Karts"sv,                                // 35
    "Rapids Boats"sv,                            // 36
    "Log Flume Boats"sv,                         // 37
    "Bumper Cars"sv,                             // 38
    "Swinging Ship"sv,                           // 39
    "Swinging Inverter Ship"sv,                  // 40
    "Carousel"sv,                                // 41
    "Ferris Wheel"sv,                            // 42
    "Simulator Pod"sv,                           // 43
    "Cinema Building"sv,                         // 44
    "Gravitron Car"sv,                           // 45
    "Space Rings"sv,                             // 46
    "Reverse Whoa Belly Car"sv,                  // 47
    "Vertical Roller Coaster Cars"sv,            // 48
    "'Cat' Cars"sv,                              // 49
    "Scrambled Eggs Arms and Cars"sv,            // 50
    "Haunted House Building"sv,                  // 51
    "'Log' Cars"sv,                              // 52
    "Circus Tent"sv,                             // 53
    "Ghost Train Cars"sv,                        // 54
    "Roller Coaster Train"sv,                    // 55
    "Roller Coaster Train"sv,                    // 56
    "Wooden Side-Friction Cars"sv,               // 57
    "Vintage Cars"sv,                            // 58
    "Steam Train (Covered Cars)"sv,              // 59
    "Stand-Up Roller Coaster Train"sv,           // 60
    "Floorless Roller Coaster Train"sv,          // 61
    "Mouse Cars"sv,                              // 62
    "Chairlift Cars (Alternative)"sv,            // 63
    "Suspended Monorail Train"sv,                // 64
    "Helicopter Cars"sv,                         // 65
    "Virginia Reel Tubs"sv,                      // 66
    "Reverser Cars"sv,                           // 67
    "Golfers"sv,                                 // 68
    "Boats"sv,                                   // 69
    "Flying Roller Coaster Train"sv,             // 70
    "Roller Coaster Train (Non-Looping)"sv,      // 71
    "Twister Cars"sv,                            // 72
    "Twister Cars (Reversed)"sv,                 // 73
    "(reserved)"sv,                              // 74
    "Freefall Car"sv,                            // 75
    "Flying Saucers"sv,                          // 76
    "Crooked House Building"sv,                  // 77
    "Bicycles"sv,                                // 78
    // The second expansion pack's vehicles.
    "Hypercoaster Train"sv,                      // 79
    "4-Across Inverted Coaster Train"sv,         // 80
    "Water Coaster Boats"sv,                     // 81
    "Face-Off Cars"sv,                           // 82
    "Jet Skis"sv,                                // 83
    "Raft Boats"sv,                              // 84
    "American Style Steam Train"sv,              // 85
    "Air Powered Coaster Train"sv,               // 86
    "Suspended Wild Mouse Cars"sv,               // 87
    "Enterprise Wheel"sv,                        // 88
};
static_assert(VehicleNames.size() == 89);

// The positions must agree with the constants in namespace mode of rules/game_codes.h, for
// instance PoweredLaunch at 3, Maze at 11 and FreefallDrop at 33; nothing checks the two against
// each other. The film entries contain double quotes as part of the name, so a writer that puts
// names into a quoted format has to escape them.
constexpr std::array OpModeNames = {
    "Normal Mode"sv,                           //  0
    "Continuous Circuit Mode"sv,               //  1
    "Reverse-Incline Launched Shuttle Mode"sv, //  2
    "Powered Launch Mode"sv,                   //  3
    "Shuttle Mode"sv,                          //  4
    "Boat Hire Mode"sv,                        //  5
    "Upward Launch Mode"sv,                    //  6
    "Rotating Lift Mode"sv,                    //  7
    "Station to Station Mode"sv,               //  8
    "Single ride per admission"sv,             //  9
    "Unlimited rides per admission"sv,         // 10
    "Maze Mode"sv,                             // 11
    "Race Mode"sv,                             // 12
    "Bumper-Car Mode"sv,                       // 13
    "Swing Mode"sv,                            // 14
    "Shop Stall Mode"sv,                       // 15
    "Rotation Mode"sv,                         // 16
    "Forward Rotation"sv,                      // 17
    "Backward Rotation"sv,                     // 18
    "Film: \"Avenging Aviators\""sv,           // 19
    "3D Film: \"Mouse Tails\""sv,              // 20
    "Space Rings Mode"sv,                      // 21
    "Beginners Mode"sv,                        // 22
    "LIM-Powered Launch Mode"sv,               // 23
    "Film: \"Thrill Riders\""sv,               // 24
    "3D Film: \"Storm Chasers\""sv,            // 25
    "3D Film: \"Space Raiders\""sv,            // 26
    "Intense Mode"sv,                          // 27
    "Berserk Mode"sv,                          // 28
    "Haunted House Mode"sv,                    // 29
    "Circus Show Mode"sv,                      // 30
    "Downward Launch Mode"sv,                  // 31
    "Crooked House Mode"sv,                    // 32
    "Freefall Drop Mode"sv,                    // 33
};
// The 34 entries match OpModeClass in rules/op_mode_classes.h and LastGameMode, 33, in
// rules/game_editions.cpp. A change in the number of modes has to be made in all three places.
static_assert(OpModeNames.size() == 34);

// Taking a span lets one function serve tables of 85, 89 and 34 entries, since each array converts
// to it and brings its own length along.
std::string_view lookup(std::span<const std::string_view> names, unsigned code)
{
    // One comparison covers both ends of the range because the code is unsigned: a negative number
    // passed by a caller wraps to a huge value and gets the fallback too. In the ride type table
    // 84 gives "Lemonade Stall" and 85 gives "ERROR!".
    return code < names.size() ? names[code] : Unknown;
}

} // namespace

// The explicit std::string is needed, as a view does not convert to a string by itself. These
// three share the signature that listNames in rules/list_names.cpp takes as a function pointer, so
// changing a parameter or return type here breaks that use.
std::string rideTypeName(unsigned code) { return std::string(lookup(RideTypeNames, code)); }
// Gives the plain shared name, so codes 0 and 31 return equal strings; text that must identify the
// train needs vehicleListNames instead.
std::string vehicleName(unsigned code) { return std::string(lookup(VehicleNames, code)); }
// Agrees with isGameMode on where the codes end: 33 is "Freefall Drop Mode", while 34 is refused
// there and reads "ERROR!" here.
std::string opModeName(unsigned code) { return std::string(lookup(OpModeNames, code)); }

// The view points into a string literal, which lasts as long as the program, so callers may keep
// it without holding on to anything else. That stays true only while the tables hold literals;
// names built at run time would need an owner that outlives the views.
std::string_view rideTypeNameView(unsigned code) { return lookup(RideTypeNames, code); }
std::string_view vehicleNameView(unsigned code) { return lookup(VehicleNames, code); }
std::string_view opModeNameView(unsigned code) { return lookup(OpModeNames, code); }

} // namespace rw
