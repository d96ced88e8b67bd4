#pragma once

#include <QString>

namespace vf::startup {

// Salted PBKDF2-SHA256, stored as "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64).
QString hashPassword(const QString& clear, int iterations = 20000);
bool isPasswordHash(const QString& stored);
// Exact, whole comparison: against the hash when the stored value is one, else the clear text.
bool verifyPassword(const QString& typed, const QString& stored);

} // namespace vf::startup
