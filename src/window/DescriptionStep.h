// The parameter description step that GetSupportedParameters runs after each fill of
// SupportedPidList. The description cache (pid/) puts its step on the window as a child object
// when the window is built; a window without one describes nothing.
#pragma once

#include <QObject>
#include <QWidget>

#include "base/Uid.h"
#include "window/Form.h"

namespace lumivex {

class DescriptionStep : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // Empties the described list and describes every entry of SupportedPidList for `uid`.
    virtual void describeSupported(Form& f, Uid uid) = 0;
};

// The window's description step; nullptr when none was set up.
inline DescriptionStep* FindDescriptionStep(Form& f) {
    return f.window->findChild<DescriptionStep*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace lumivex
