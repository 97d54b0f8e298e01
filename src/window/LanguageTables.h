// The interface texts of both languages as tables (control name -> text). ApplyLanguage puts them on
// the controls with one routine; nothing here touches a widget.
//
// Texts are UTF-8 in the source. A line break inside a text is "\n"; a few relay hints keep the
// "\r\n" of their original wording, which becomes a plain line break when the hint is set.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace lumivex {

// Interface languages (setting PLANG). Numbers from 2 on have no texts of their own.
enum : std::uint16_t { LanguageGerman = 0, LanguageEnglish = 1, LanguageDanish = 2 };
inline constexpr int kLanguagesWithTexts = 2;

using LanguageTexts = std::array<std::string_view, kLanguagesWithTexts>; // German, English

// One row of a language table: the control's objectName and its text in each language.
struct ControlText {
    std::string_view control;
    LanguageTexts text;
};

// A hint copied from one control to another after the hint table has been applied.
struct HintCopy {
    std::string_view from;
    std::string_view to;
};

// Captions by language (labels, buttons, check boxes).
std::span<const ControlText> CaptionTable();
// Hints by language, in the order ApplyLanguage sets them.
std::span<const ControlText> HintTable();
// Hints copied afterwards from a row of the hint table to sibling controls.
std::span<const HintCopy> HintCopyTable();
// The four "not defined" device information texts by language: manufacturer URL, product URL,
// firmware URL, serial number.
std::span<const LanguageTexts, 4> NotDefinedTexts();
// The sub-device chooser's entries for the root device and for all sub-devices, by language.
std::span<const LanguageTexts, 2> SubDeviceChoiceTexts();
// The language names shown in Edit71, indexed by language number (0 .. 2).
std::span<const std::string_view> LanguageNameTable();

} // namespace lumivex
