#pragma once
// One running program per user and X display. The first program to start holds a lock
// and listens on a local socket in the user's runtime folder; a later start sends it
// one known verb and ends. Nothing a later start sends can name a file or a command:
// the running program understands only the verbs below and drops anything else.

#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;
class QLocalSocket;

enum class InstanceVerb {
    Show,    // a plain second start: bring the toolbar out and to the front
    Toggle,  // --toggle: switch the pointer on or off, as Alt+F8 does
};

QByteArray VerbText(InstanceVerb verb);
std::optional<InstanceVerb> VerbFromText(const QByteArray& text);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,  // no other program runs: this one listens and carries on
        Handed,   // another program runs and has taken the verb: end this one
        Failed,   // another program runs but did not answer
        Alone,    // no lock could be made (no runtime folder): run without the check
    };

    // folder: where the lock and the socket live (the user's runtime folder unless a
    // test names one); display: the X display the program shows on.
    SingleInstance(const QString& folder, const QString& display, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running program, or hands verb to the one that runs. A program that
    // holds the lock but is not listening yet (just starting) is waited for up to
    // timeoutMs.
    Role Claim(InstanceVerb verb, int timeoutMs = 5000);

    // The lock and socket names: "pemblo-" and the display, with anything but letters,
    // digits, dots and dashes made "_", so no display name can reach another folder.
    QString SocketPath() const;
    QString LockPath() const;

    // The user's runtime folder ($XDG_RUNTIME_DIR, or Qt's private fallback).
    static QString DefaultFolder();
    // The name that stands for display in the lock and socket names; a plain file
    // name, so other per-display files (the autosave) can use it as well.
    static QString KeyFor(const QString& display);

signals:
    // A later start sent a known verb; emitted from the event loop.
    void Received(InstanceVerb verb);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QString base_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};
