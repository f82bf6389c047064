#pragma once
// Splitting a console program's standard output into the entries of an output list.
//
// Bytes are taken in order, whatever the size of the pieces they arrive in:
// - CR hands the pending line on (FlushOutputLine);
// - LF hands the pending line on, then sets the new-entry mark (so CR LF, LF and LF CR each end
//   a line, and a bare CR rewrites the line before it);
// - any other byte is appended to the pending line; at 256 bytes the line is handed on and the
//   text that follows opens a new entry. When the 256 bytes end inside a character and the
//   bytes before it are valid UTF-8, the cut waits for that character's remaining bytes: when
//   they complete a valid UTF-8 character, the cut falls before it (the character opens the next
//   entry); when any other byte comes instead (or the output ends), the cut falls at 256.
// Handing a line on: its text is the pending bytes up to the first NUL, decoded with
// platform::decodeText (UTF-8 when valid, otherwise Windows-1252). An empty text changes nothing.
// Otherwise, with the new-entry mark set, the entry "<program file name> -> <text>" is added;
// with it clear, the last entry is replaced by the text alone (added when the list is empty).
// The mark is set when the splitter is made and cleared by every line handed on.
#include <QString>
#include <QStringList>
#include <functional>

// The list that receives a run's entries (the compiler's and the interpreter's logs).
class ConsoleOutput {
public:
    virtual ~ConsoleOutput() = default;
    virtual void addEntry(const QString& text) = 0;
    // Only called when entryCount() > 0.
    virtual void replaceLastEntry(const QString& text) = 0;
    virtual int entryCount() const = 0;
    // Called at the end of a run and before the runner's idle hook: entries held back for speed
    // must reach the list now.
    virtual void flush() {}
};

// A ConsoleOutput over a plain string list.
class StringListOutput final : public ConsoleOutput {
public:
    void addEntry(const QString& text) override { entries.append(text); }
    void replaceLastEntry(const QString& text) override { entries.last() = text; }
    int entryCount() const override { return int(entries.size()); }
    QStringList entries;
};

// The file-name part of a program path: the text after its last "/".
QString programFileName(const QString& appName);

class OutputSplitter {
public:
    // Longest pending line; a longer one is cut there.
    static constexpr int kLineLimit = 256;
    using LineCallback = std::function<void(const QString& line)>;

    // output may be null (the output is read and dropped); onLine, when given, is called with the
    // text of every line handed on.
    OutputSplitter(const QString& programName, ConsoleOutput* output, LineCallback onLine = {});

    void feed(const char* data, qsizetype size);
    // Hands on what is still pending (after the program's output has ended).
    void finish();

private:
    void FlushOutputLine();
    // Hands on a full pending line, or, when it ends inside a character that may complete valid
    // UTF-8, waits for that character's remaining bytes (held_).
    void cutFullLine();
    // Ends the wait: cuts before the character when it came whole and valid, otherwise at the
    // limit; what follows the cut stays pending for a new entry.
    void decideCut(bool complete);
    // plain: the bytes hold no NUL and no byte above 127.
    void handOn(const char* data, qsizetype size, bool plain);

    QString prefix_;
    ConsoleOutput* output_;
    LineCallback onLine_;
    // The line and, while a cut waits, up to three bytes of the character across the limit.
    char pending_[kLineLimit + 3];
    int length_ = 0;
    int held_ = 0;         // bytes still needed to decide a waiting cut
    int heldStart_ = 0;    // where the character across the limit starts
    bool newEntry_ = true;
};
