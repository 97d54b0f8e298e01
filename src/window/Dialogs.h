// The dialog seam: message boxes, file dialogs and the plain error box for platform failures.
// The window uses Qt's dialogs; tests use RecordingDialogs, which records and answers.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <string_view>

class QWidget;

namespace lumivex {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A message box with an OK button.
    virtual void message(const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString& text) = 0;
    // The toolkit's plain error box, for failures of platform services.
    virtual void error(const QString& text) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(const QString& filter) = 0;
    virtual QString saveFileName(const QString& filter, const QString& defaultSuffix) = 0;
};

class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    void message(const QString& text) override;
    bool question(const QString& text) override;
    void error(const QString& text) override;
    QString openFileName(const QString& filter) override;
    QString saveFileName(const QString& filter, const QString& defaultSuffix) override;

  private:
    QWidget* parent_;
};

// The plain error box's text for a value in a file that is not a whole number. It names the file
// and the place (a key or a line) and shows at most a short excerpt of the value, with its control
// bytes escaped: "forced.pid, line 2: 'abc' is not a valid integer value". `file`, `place` and
// `value` are file bytes (Windows-1252).
QString FileValueNotAnInteger(std::string_view file, std::string_view place, std::string_view value);
// The longest text a Qt message or error box shows; a longer one is cut (a box with megabytes of
// text takes minutes to lay out).
inline constexpr qsizetype kDialogTextMax = 2000;

// Records every dialog shown and answers from queues (Yes and an empty file name by default).
class RecordingDialogs : public Dialogs {
  public:
    void message(const QString& text) override { messages << text; }
    bool question(const QString& text) override {
        questions << text;
        if (answers.empty()) return true;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void error(const QString& text) override { errors << text; }
    QString openFileName(const QString& filter) override {
        fileFilters << filter;
        return next(openNames);
    }
    QString saveFileName(const QString& filter, const QString&) override {
        fileFilters << filter;
        return next(saveNames);
    }

    QStringList messages, questions, errors, fileFilters;
    std::deque<bool> answers;
    std::deque<QString> openNames, saveNames;

  private:
    static QString next(std::deque<QString>& q) {
        if (q.empty()) return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

} // namespace lumivex
