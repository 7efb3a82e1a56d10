/*
 * Keeps the access password in the profile as a libsodium Argon2id string. Store hashes the
 * password, and Verify checks an entry against that string. When the profile holds clear text
 * instead, Verify compares it directly and, on a match, rewrites it as a hash through Store.
 */
#include "app/PasswordStore.h"

#include <sodium.h>

#include "base/Profile.h"
#include "base/ProfileKeys.h"

PasswordStore::PasswordStore(Profile& profile)
    : m_profile(profile)
{
}

std::string PasswordStore::Stored() const
{
    return m_profile.GetString(prof::kSecAccess, prof::kKeyPassword, "");
}

bool PasswordStore::IsSet() const
{
    return !Stored().empty();
}

bool PasswordStore::IsHash(const std::string& value)
{
    // rfind from position 0 only tests the prefix, so a value that merely contains the marker
    // later on is still treated as clear text.
    return value.rfind("$argon2id$", 0) == 0;
}

std::string PasswordStore::Hash(const std::string& password)
{
    // An empty result here makes Store return false without writing anything.
    if (sodium_init() < 0)
        return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    // crypto_pwhash_str writes a NUL-terminated string, so it converts directly.
    return out;
}

bool PasswordStore::Verify(const std::string& entered)
{
    const std::string stored = Stored();
    if (stored.empty())
        return entered.empty();
    if (IsHash(stored)) {
        if (sodium_init() < 0)
            return false;
        return crypto_pwhash_str_verify(stored.c_str(), entered.data(), entered.size()) == 0;
    }
    // A clear-text value: compared byte by byte, and hashed once it matched.
    if (entered != stored)
        return false;
    // The result of the rewrite is ignored, so the entry counts as correct even when writing the
    // hash fails.
    Store(entered);
    return true;
}

bool PasswordStore::Store(const std::string& password)
{
    if (password.empty())
        return m_profile.WriteString(prof::kSecAccess, prof::kKeyPassword, "");
    const std::string hash = Hash(password);
    if (hash.empty())
        return false;
    return m_profile.WriteString(prof::kSecAccess, prof::kKeyPassword, hash);
}
