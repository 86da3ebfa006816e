#include "protocol/Handlers.h"

// Channel events come with the channel windows; until then their lines are taken and dropped.

void HandleJoinRefused(const QString &, qint64) {}                                       // join refused: box
void HandleOwnJoin(const QString &, const QString &) {}                                  // opens the window
void HandleChannelData(const QString &, const QString &) {}                              // stores the topic
void HandleChannelUsers(const QString &, const QString &) {}                             // fills a nick list
void HandleJoin(const QString &, const QString &, const QString &) {}                    // join line, greeting
void HandleLeave(const QString &, const QString &) {}                                    // leave line
void HandleChannelMessage(const QString &, const QString &, const QString &) {}          // prints a message
void HandleWarnMe(const QString &, const QString &, const QString &) {}                  // warning to us
void HandleWarnOther(const QString &, const QString &, const QString &) {}               // warning to another
void HandleBanList(const QString &, const QString &) {}                                  // stores the ban list
void HandleBan(const QString &, const QString &, const QString &, const QString &) {}    // ban line
void HandleDeban(const QString &, const QString &, const QString &) {}                   // ban lifted line
void HandleKick(const QString &, const QString &, const QString &, const QString &) {}   // kick line
void HandleOp(const QString &, const QString &, const QString &, bool, const QString &) {} // op level and line
void HandleDeop(const QString &, const QString &, const QString &) {}                    // op taken line
void HandleMute(const QString &, const QString &, const QString &) {}                    // mute line
void HandleUnmute(const QString &, const QString &, const QString &) {}                  // unmute line
void HandleChannelLock(const QString &, const QString &) {}                              // lock notice
void HandleChannelVisibility(const QString &, const QString &, bool) {}                  // hide/show notice
