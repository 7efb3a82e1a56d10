#pragma once

#include <string>

class Profile;

// The extended-access password in "Zugriff"/"Passwort". It is kept as an
// Argon2id hash (libsodium's crypto_pwhash_str form), never in clear; an
// empty value means no password. A clear-text value left by an older or
// hand-edited settings file is accepted once when it matches and is then
// replaced by its hash.
class PasswordStore {
public:
    // The edits accept no more characters.
    static constexpr int kMaxLength = 10;

    explicit PasswordStore(Profile& profile);

    bool IsSet() const;
    // True when entered is the password (case-sensitive). With no password
    // set only an empty entry matches.
    bool Verify(const std::string& entered);
    // Stores the hash of password; an empty one removes the protection.
    bool Store(const std::string& password);

    static bool IsHash(const std::string& value);
    static std::string Hash(const std::string& password);

private:
    std::string Stored() const;

    Profile& m_profile;
};
