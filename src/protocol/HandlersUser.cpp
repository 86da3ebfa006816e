#include "protocol/Handlers.h"

// Friend, ignore, mail and private-message events come with the lists and dialog windows;
// until then their lines are taken and dropped.

void HandleFriendStatus(qint32, const QString &) {}                                // friends online
void HandleFriendAdded(const QString &) {}                                         // friend added
void HandleFriendRemoved(const QString &) {}                                       // friend removed
void HandleFriendList(const QString &) {}                                          // whole friend list
void HandleIgnore(const QString &) {}                                              // user ignored
void HandleUnignore(const QString &) {}                                            // user unignored
void HandleMailCount(const QString &) {}                                           // unread mails
void HandleNewMail(const QString &, const QString &) {}                            // new mail
void HandlePrivateMessage(const QString &, const QString &) {}                     // private line, request
void HandleAwayNote(const QString &, const QString &) {}                           // own line echoed
void HandleUserOffline(const QString &) {}                                         // partner left
void HandleUserInfo(const QString &, const QString &, const QString &, const QString &, const QString &) {} // info
void HandleOpenDialog(const QString &) {}                                          // open a dialog
