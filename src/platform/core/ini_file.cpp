// Placeholder while the profile reader is written.
#include "platform/core/ini_file.h"

namespace platform {
IniFile::IniFile(const QString& path) : path_(path) {}
QString IniFile::readString(const QString&, const QString&, const QString& def) const { return def; }
int IniFile::readInteger(const QString&, const QString&, int def) const { return def; }
bool IniFile::readBool(const QString&, const QString&, bool def) const { return def; }
void IniFile::writeString(const QString&, const QString&, const QString&) {}
void IniFile::writeInteger(const QString&, const QString&, int) {}
void IniFile::writeBool(const QString&, const QString&, bool) {}
void IniFile::eraseSection(const QString&) {}
void IniFile::deleteKey(const QString&, const QString&) {}
bool IniFile::sectionExists(const QString&) const { return false; }
} // namespace platform
