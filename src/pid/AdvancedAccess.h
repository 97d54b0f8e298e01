// The "adv. function" row of the Config tab: reads and writes any described parameter through
// the field model of its description (ComboBox1, Label32, the value fields Edit2, Edit5, Edit7,
// Edit11 .. Edit15 and Button11).
#pragma once

namespace lumivex {

struct Form;

// Reads the parameter selected in ComboBox1 from the selected responder and shows it: the
// description file of its PID (or the responder's own description, see DescriptionCache.h) gives
// the model, the model the fields. A write-only parameter shows its fields at MIN and sends no GET.
void ComboBox1Change(Form& f);
// Writes the fields back with a SET, each value clamped into MIN..MAX (a text at most
// kAsciiSentMax characters), waits 200 ms and reads the parameter again. A field that does not
// hold a whole number stops it with the conversion error before anything is sent.
void Button11Click(Form& f);

// The row without a parameter: Label32 empty, every field grey, empty and hidden, Button11 off and
// nothing left to write (the list was filled anew).
void ResetAdvancedRow(Form& f);

// Makes the window's description cache and connects ComboBox1 and Button11.
void ConnectPid(Form& f);

} // namespace lumivex
