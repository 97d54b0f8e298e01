// Caption, hint and "not defined" tables of the German and English interface.
#include "window/LanguageTables.h"

namespace lumivex {
namespace {

constexpr ControlText kCaptions[] = {
    {"Label1", {"Bezeichnung:", "Label:"}},
    {"Label2", {"Kategorie:", "Categorie:"}},
    {"Label3", {"Status:", "Status:"}},
    {"Label4", {"Firmware:", "Firmware:"}},
    {"Label5", {"Startadresse:", "StartAddress:"}},
    {"Label6", {"Kanalzahl:", "DMX Footprint:"}},
    {"Label7", {"Personality:", "Personality:"}},
    {"Label8", {"Hersteller:", "Manufacturer:"}},
    {"Label9", {"Sonderfunktion:", "Adv. Function:"}},
    {"Label31", {"Bereich:", "Range:"}},
    {"Label33", {"Name:", "Name:"}},
    {"Label34", {"Warmstart", "Warm Reset"}},
    {"Label35", {"Voreinstellungen", "Factory Defaults"}},
    {"Label36", {"Kaltstart", "Cold reset"}},
    {"Label39", {"Startups", "Startups"}},
    {"Label40", {"Betriebsstd", "Device Hours"}},
    {"Label41", {"Lampenstunden", "Lamp Hours"}},
    {"Label42", {"Lock Status", "Lock State"}},
    {"Label43", {"Ausgangskurve", "Output Curve"}},
    {"Label44", {"Ausgabeverhalten", "Output Response"}},
    {"Label45", {"Ausgabefrequenz", "Output Frequency"}},
    {"Label46", {"Min/Max Modus", "Min/Max Mode"}},
    {"Label80", {"kein Gerät ausgewählt", "no devixe selected"}},
    {"Label121", {"Fabriknummer:", "Manufacturer Serial"}},
    {"Label123", {"Sprache", "Language"}},
    {"Label125", {"User-Curve Datei-Speicher", "User-Curve file memory"}},
    {"Button51", {"SPEICHERN", "SAVE"}},
    {"Button52", {"LADEN", "LOAD"}},
    {"Button46", {"Konfiguration speichern", "save configuration"}},
    {"Button47", {"Konfiguration laden", "load configuration"}},
    {"CheckBox5", {"Zeit x10", "Time x10"}},
    {"CheckBox7", {"Zeit x10", "Time x10"}},
    {"CheckBox9", {"Zeit x10", "Time x10"}},
    {"CheckBox11", {"Zeit x10", "Time x10"}},
    {"CheckBox13", {"Zeit x10", "Time x10"}},
    {"CheckBox15", {"Zeit x10", "Time x10"}},
    {"CheckBox6", {"Cutoff", "Cutoff"}},
    {"CheckBox8", {"Cutoff", "Cutoff"}},
    {"CheckBox10", {"Cutoff", "Cutoff"}},
    {"CheckBox12", {"Cutoff", "Cutoff"}},
    {"CheckBox14", {"Cutoff", "Cutoff"}},
    {"CheckBox16", {"Cutoff", "Cutoff"}},
    {"CheckBox17", {"FAST MODE", "FAST MODE"}},
    {"CheckBox18", {"EXCLUSIVE MODE", "EXCLUSIVE MODE"}},
    {"Button30", {"GET", "GET"}},
    {"Button31", {"SET", "SET"}},
    {"CheckBox21", {"Log bei Discovery löschen", "clear log with discovery"}},
    {"CheckBox22", {"adv functions neu einlesen", "re-read adv functions"}},
    {"CheckBox34", {"Leere Masken anzeigen", "Empty masks visible"}},
    {"SubDeviceLabel", {"Gerät:", "Device:"}},
    {"StopButton", {"Stop", "Stop"}},
};

// The first and last entries of the sub-device chooser.
constexpr LanguageTexts kSubDeviceChoice[] = {
    {"Hauptgerät", "root"},
    {"alle (SET)", "all (SET)"},
};

// The first 36 rows are the hints of the main window's controls, in the order they are set.
constexpr ControlText kHints[] = {
    {"Button1",
     {"VOLLE DISCOVERY: Drückenb Sie DISCOVER um alle angeschlossenen RDM Geräte zu erkennen.",
      "FULL DISCOVERY: Press DISCOVER to find all attached DMX RDM responders."}},
    {"Button2",
     {"Wählen Sie ein Gerät aus der Liste und drücken Sie GET um alle Parameter auszulesen.",
      "Select responders from list above and press GET to read all responder properties."}},
    {"Button3", {"Bearbeites Label in das Gerät zurückschreiben", "Write modified label to device"}},
    {"Button4",
     {"Geänderte DMX Adresse in das Gerät zurückschreiben", "Write changed DMX address to device"}},
    {"Button5",
     {"Geänderte Personality in das Gerät zurückschreiben", "Write changed Personality to device"}},
    {"Button10",
     {"IDENTIFY ON/OFF: versetzt deas Gerät in IDENTIFY  MODE. Zum Beenden erneut klicken.",
      "IDENTIFY ON/OFF: Sets the selected responder to IDENTIFY  MODE. Press again to terminate Identify "
      "Mode."}},
    {"Button11", {"Write modified data to device", "Write modified data to device"}},
    {"Button15",
     {"Reset auf Werkseinstellungen. HINWEIS: DMX Personality und DMX Start Adresse, Lock Mode oder interne "
      "Counter werden nicht zurückgesetzt.",
      "Resets device to Factory Defaults. Notice: DMX Personality or DMX Start Address, Lock Mode or any "
      "internal feature counters may not be affected."}},
    {"Button16", {"Startet das Gerät neu (Warmstart)", "Restarts device (Warm Reset)"}},
    {"Button17", {"Startet das Gerät neu (Kaltstart).", "Restarts device (Full Reset)."}},
    {"Button32", {"Alle Parameter neu einlesen", "re-read all displayed properties"}},
    {"Button33", {"Alle geänderten Parameter neu schreiben", "write all changed properties"}},
    {"Button37",
     {"ADDITIONAL DISCOVERY: erkennt neu hinzugekommene RDM Geräte. \n Bereits erkannte Geräte bleiben in "
      "der Liste erhalten.",
      "ADDITIONAL DISCOVERY: Press to discover new added responders. Previosly discovered responders will "
      "remain in the device list."}},
    {"Button38",
     {"Wählt die USER-CURVE zum bearbeiten aus. Wählen Sie die \n Kurve mit Up/Down, und bestätigen Sie dann "
      "mit dieser Taste. \n Die Kurve wird gezeichnet und im Diagamm markiert. \n Mit den unterhalb des "
      "Diagramms platzierten Up/Down Tasten  \n  können Sie die Stützpunkte der Kurve beliebig verschieben. ",
      "Selects USER-CURVE to be edited. Modify curve as needed using the Up/Down keys, \n and confirm to "
      "write to memory. "}},
    {"Button41",
     {"Schreibt die Änderungen in den Kurvenspeicher. Bitte beachten \n Sie, dass nur USER-CURVE Daten "
      "geschribene werden können. \n Standard-Kurven sind fest definiert und sich nicht veränderbar.  \n\n "
      "Führen Sie ein globales GET für den gewählten Responder aus, um \n die Änderungen zu übernehmen.",
      "Writes changes to the curve memory. NOTE: only USER-CURVES can be edited. \n Standard curves cannot "
      "be changed. \n\n Select the respective responder and issue a full GET to force the responder to apply "
      "the new curve data."}},
    {"Button45", {"Geänderten HOLD-Level übernehmen", "Write modified HOLD level to device"}},
    {"Button46",
     {"Speichert die komplette Konfiguration des gewählten Gerätes in eine Datei ab",
      "saves the complete device configuration to file"}},
    {"Button47",
     {"Lädt die komplette Konfiguration des gewählten Gerätes aus einer Datei",
      "retrieves the complete configuration from file"}},
    {"Edit19",
     {"Anzahl der Geräte-Startups. Der Zähler ist ggfs. nicht rückstellbar.",
      "Shows total device startups. Counter may or may not be resettable."}},
    {"Edit21",
     {"Anzahl der Betriebsstunden. Der Zähler ist ggfs. nicht rückstellbar.",
      "Shows total device hours. Counter may or may not be resettable."}},
    {"Edit22",
     {"Leuchtmittel-Betriebsstunden. (Nur bei Geräten, die dies unterstützen).",
      "Shows accumulated lamp hours. Only for devices supporting this feature."}},
    {"Edit23",
     {"Zeigt den Verriegelungszusand des aktuellen Gerätes an. Gehen Sie auf Register 'LOCK' um "
      "Einstellungen vorzunehmen.",
      "Shows current device lock state. Go to Tab 'LOCK' to modify settings."}},
    {"Edit29",
     {"LOCK MODE:\nDer Lock-Modus schützt das Gerät mit einer eigenen PIN und verriegelt ausgewählte "
      "Parametergruppen (Details im Handbuch des Gerätes).\nWerks-PIN: 0000\nACHTUNG: Eine geänderte PIN "
      "kann weder ausgelesen noch zurückgesetzt werden.",
      "LOCK MODE:\nThe lock mode protects the responder with a PIN of its own and locks selected parameter "
      "sets (see the responder's manual for details).\nFactory default PIN: 0000\nNOTE: a changed PIN can "
      "neither be read back nor reset."}},
    {"Edit30",
     {"LOCK PIN: 0000...9999  \nDer Zugriff auf das Gerät kann mit einer eigenen PIN gesichert werden.\n"
      "Standard-PIN: 0000\nVerlieren Sie Ihre PIN nie: PINs können weder ausgelesen noch wiederhergestellt "
      "werden.",
      "LOCK PIN: 0000...9999  \nAccess to the responder can be secured by a PIN of your own.\n"
      "Default PIN: 0000\nNever lose your PIN: PINs can neither be read out nor restored."}},
    {"Edit32", {"Aktuelle PIN: 0000...9999", "Current PIN: 0000...9999"}},
    {"Edit33", {"Neue PIN: 0000...9999", "New PIN: 0000...9999"}},
    {"Edit34",
     {"CONFIG ACCESS \n ist ein automatischer Abwärts-Zähler, der bei Null \n das komplette Gerät gegen "
      "Zugriff verriegelt. Der Timer wird in Minuten angegeben \n (1...240 Minuten). Der aktuelle Timerstand "
      "kann mit einem GET ausgelesen werden. ",
      "CONFIG ACCESS \n is a auto-countdown timer which automatically locks the \n complete device once "
      "timed out. The timer duration can be set \n in minutes (1...240 minutes). A GET command can be issued "
      "to \n read the current status. "}},
    {"Edit47",
     {"Wählt monostabilen oder bistabilen Relais-Betrieb. \n Die Zeitbasis für den monostabilen Betrieb ist "
      "wählbar.",
      "selects monostable or bistable relay operation. \n monostable time depends on timebase selected."}},
    {"CheckBox5", {"Wählt langsamere Zeitbasis", "Selects slower time base"}},
    {"CheckBox6",
     {"Schaltet Relais sofort AUS wenn DMX IN < unterer Schwellwert",
      "Relay instantly set to OFF at DMX IN < lower threshold"}},
    {"ScrollBar28",
     {"Intensitätspegel bei DMX Signalausfall 0...100% (0...255)",
      "Intensity level at loss of DMX data 0...100% (0...255)"}},
    {"FaderMinLevel", {"Minimaler Ausgangspegel 0...99%", "Minimum output level 0...99%"}},
    {"FaderMaxLevel", {"Maximaler Ausgangespegel 1...100%", "Maximum output level 1...100%"}},
    {"PaintBox1",
     {"Drücken Sie READ um eijne Liste der aktuellen Geräte zu erhalten. \n Wählen Sie das gewünschte Gerät "
      "durch anklicken aus. \n  Slot-Blöcke lassen sich par Maus nach Wunsch verschieben. \n Mit WRITE "
      "speichern sie Änderungen in allen Geräten ab.",
      "Press READ to get available devices listed. \n Select device UID from device list to highlight \n "
      "selected device. Move slots block as needed. \n Press WRITE to save changes."}},
    {"PageControl1",
     {"Wählen Sie die gewünschte Registerkarte um Werte auszulesen oder einzugeben. \n Mit READ/GET lesen "
      "Sie Parameter aus, mit WRITE/SET sichern Sie getroffenen Änderungen. ",
      "Select appropriate TAB to see or modify settings. \n Press READ to re-read parameters. Press WRITE to "
      "save modifications "}},
    {"ListBox1", {"Liste der verfügbaren DMX RDM Geräte", "List of available DMX RDM responders."}},
    // The relay pack's own hints, the same in both languages.
    {"CheckBox17",
     {"FAST MODE selects fast response time.\r\nwhen deselected, multiple data packets are \r\nevaluated "
      "before "
      "relay is triggered",
      "FAST MODE selects fast response time.\r\nwhen deselected, multiple data packets are \r\nevaluated "
      "before "
      "relay is triggered"}},
    {"CheckBox18",
     {"EXCLUSIVE MODE\r\n\r\ngroups relays in pairs (e.g. relay 1/2, 3/4 or 5/6.\r\nWhen selected, only one "
      "relay "
      "of each group can \r\nbe triggered (e.g. up/down control)",
      "EXCLUSIVE MODE\r\n\r\ngroups relays in pairs (e.g. relay 1/2, 3/4 or 5/6.\r\nWhen selected, only one "
      "relay "
      "of each group can \r\nbe triggered (e.g. up/down control)"}},
    {"Edit36",
     {"selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)",
      "selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)"}},
    {"Edit38",
     {"selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)",
      "selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)"}},
    {"Edit40",
     {"selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)",
      "selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)"}},
    {"Edit42",
     {"selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)",
      "selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)"}},
    {"Edit44",
     {"selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)",
      "selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)"}},
    {"Edit46",
     {"selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)",
      "selects internal DMX slot to operate this relay\r\nslot numbers are 1...n (n= number of relays)"}},
    {"StopButton",
     {"Beendet die laufende Arbeit (Discovery, GET, Speichern, Laden, Patch-Schreiben) nach dem gerade "
      "laufenden Austausch; das Gelesene bleibt erhalten. Auch mit Esc.",
      "Stops the work under way (discovery, GET, save, load, Patch write) after the exchange in progress; "
      "what was read is kept. Esc does the same."}},
};

constexpr HintCopy kHintCopies[] = {
    {"Edit47", "Edit48"},        {"Edit47", "Edit49"},        {"Edit47", "Edit50"},
    {"Edit47", "Edit51"},        {"Edit47", "Edit52"},        {"CheckBox5", "CheckBox7"},
    {"CheckBox5", "CheckBox9"},  {"CheckBox5", "CheckBox11"}, {"CheckBox5", "CheckBox13"},
    {"CheckBox5", "CheckBox15"}, {"CheckBox6", "CheckBox8"},  {"CheckBox6", "CheckBox10"},
    {"CheckBox6", "CheckBox12"}, {"CheckBox6", "CheckBox14"}, {"CheckBox6", "CheckBox16"},
};

constexpr LanguageTexts kNotDefined[4] = {
    LanguageTexts{"  HERSTELLER: - nicht definiert -", "MANUFACTURER: --- not defined ---"},
    LanguageTexts{" PRODUCT URL: - nicht definiert -", " PRODUCT URL: --- not defined ---"},
    LanguageTexts{"FIRMWARE URL: - nicht definiert -", "FIRMWARE URL: --- not defined ---"},
    LanguageTexts{"  MFR SERIAL: - nicht definiert -", "  MFR SERIAL: --- not defined ---"},
};

constexpr std::string_view kLanguageNames[] = {"Deutsch", "English", "Dansk"};

} // namespace

std::span<const ControlText> CaptionTable() {
    return kCaptions;
}
std::span<const ControlText> HintTable() {
    return kHints;
}
std::span<const HintCopy> HintCopyTable() {
    return kHintCopies;
}
std::span<const LanguageTexts, 4> NotDefinedTexts() {
    return kNotDefined;
}
std::span<const LanguageTexts, 2> SubDeviceChoiceTexts() {
    return kSubDeviceChoice;
}
std::span<const std::string_view> LanguageNameTable() {
    return kLanguageNames;
}

} // namespace lumivex
