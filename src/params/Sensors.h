// Sensors page: SENSOR_DEFINITION and SENSOR_VALUE of the selected responder into SensorGrid.
#pragma once

#include <QString>
#include <cstdint>

#include "base/Uid.h"

class QTableWidget;

namespace lumivex {

struct Form;

// A shown sensor number: `value` times `factor`, rounded to three significant digits, with one
// digit after the decimal separator; beyond three digits before it, exponent notation with three
// significant digits ("1.23E+03").
QString FormatSensorNumber(double value);
// The factor of an E1.20 prefix code: 0.1 deci, 0.01 centi, 10 deca, 100 hecto, else 1.
double SensorPrefixFactor(int prefix);
// The unit text: a blank, the prefix letter (milli to femto, kilo to tera) and the unit symbol.
QString SensorUnitText(std::uint8_t unit, std::uint8_t prefix);

// Sizes the grid's shown columns: each of "Min", "Value" and "Max" as wide as the widest number and
// unit text the page can show (the extremes of a 16-bit value with every prefix and unit), "Sensor
// Name" the rest of the grid's width. Layout only; the grid's contents stay.
void SizeSensorColumns(QTableWidget* grid);

// Reads the definitions of sensors 0 to 48 until one is not acknowledged; one grid row each
// (name, normal limits, prefix code, unit text). The grid then belongs to `uid`.
void GetSensorDefinitions(Form& f, Uid uid);
// Reads the present value of each sensor row into columns 2 and 8, until one is not
// acknowledged. The rows must belong to `uid`: nothing is read into rows of another device.
void GetSensorValues(Form& f, Uid uid);
// The device whose sensors the grid lists; false when it lists none yet.
bool SensorGridDevice(Form& f, Uid& uid);
// The grid lists no device's sensors any more (its rows are emptied beside this): the next
// refresh reads the definitions of the selected device first.
void ForgetSensorGridDevice(Form& f);

// Registers the Sensors row: a list click reads definitions and values; the refresh (each DmxTimer
// tick, wrapped by the DMX output) reads the values of the selected device, its definitions first
// when the grid lists another device's sensors. Both keep their answers in the device's record;
// drawing the record shows the sensors read last, as they were read.
void ConnectSensors(Form& f);

} // namespace lumivex
