#pragma once
// What a point can be told to do: every attribute key of a command map with the value the device
// page assumes and how it sends it, the values each value button offers for a point's record (in
// cycling order, each with its icon), and the conversions between what the controls show and what
// goes on the wire. Plain C++ over the records, so the page models and tests use it directly.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_icons.h"

#include <QString>
#include <optional>
#include <vector>

namespace kestil {

// value -> icon asset, in cycling order
using ValueIcons = KestilIcons::Table;

namespace attributes {

// How the device page sends a key: at the change, after the 500 ms pause, or not at all.
enum class Send
{
    Now,
    Paused,
    Never
};

struct Attribute
{
    QString key;
    // What the device page assumes when the record has none (null: nothing assumed).
    Json deviceDefault;
    Send send;
    // Offered to administrators only on the device page.
    bool adminOnly;
};

using json::field;

// The values of mode and apu_mode, in the order every page offers them.
inline const std::vector<const char*> modeValues{"C", "H", "F", "D", "A"};
inline const std::vector<const char*> apuModeValues{"MA", "AA", "ECO", "PET", "CRC"};

// Every attribute key of a command map, in the catalogue's order.
const std::vector<Attribute>& catalogue();
const Attribute* find(const QString& key);

// The whole icon-table set of a key (vent, bvent, hum, vmode, vamount and the others); empty for
// a key the table lacks.
ValueIcons wholeSet(const QString& iconKey);

// off_duration: minutes as "HH:MM" ("00:05" when the record has none) and back (none when the
// text is not HH:MM).
QString minutesToHhmm(const Json& minutes);
std::optional<int> hhmmToMinutes(const QString& text);

// flap and flap2: a whole number goes as a number, anything else as the text.
Json flapValue(const QString& text);

// Setback (sb_csp, sb_hsp): absent or "--" means off; the slider then starts at 27 or 17.
bool setbackOn(const Json& value);
double setbackStart(const QString& key, const Json& value);
// What switching the setback sends: the slider's value when on, "--" when off.
Json setbackCommand(bool on, double sliderValue);

// The level slider's step from the record's ndp: 1 for none or 0, 0.1 for 1, 0.01 from 2 on.
double levelStep(const Json& ndp);

// The fan-step count "S" of a record's "fanstep_cap": a number with a whole value (3 or 3.0);
// none for anything else (3.5, a text, no cap). Every view reads the count through this.
std::optional<int> fanStepCount(const Json& record);

} // namespace attributes

// The value sets of the device page's value buttons, read from a point's record. The device
// page model derives from this and uses them as its own.
class DevOperationValueSets
{
protected:
    static ValueIcons _modeIcons(const Json& record);
    static ValueIcons _mode2Icons(const Json& record);
    static ValueIcons _fanstepIcons(const Json& record);
    static ValueIcons _flapIcons(const Json& record);
    static ValueIcons _flap2Icons(const Json& record);
    static ValueIcons _apuModeIcons(const Json& record);

    // By attribute key: the six above, and the whole sets of vent, bvent, hum, vmode and
    // vamount; empty for any other key.
    static ValueIcons _valueIcons(const QString& key, const Json& record);
};

} // namespace kestil
