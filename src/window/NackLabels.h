// The NACK reason labels of the Config, Dimmer, Relays and Lock tabs (number left, text right).
//
// ClearNackLabels empties all eight and forgets the last NACK; a tab's Show...Nack, called after
// its SET, empties the right label and, when a NACK came back since the clearing, shows its reason.
#pragma once

namespace lumivex {

struct Form;

void ClearNackLabels(Form& f);
void ShowConfigNack(Form& f);
void ShowDimmerNack(Form& f);
void ShowLockNack(Form& f);

} // namespace lumivex
