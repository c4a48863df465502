// Who may sign update scripts: the Ed25519 public key the program was built with, and any key
// that code in this process adds (tests add throwaway keys; nothing outside the process can).
#ifndef KELM_UPDATE_TRUST_H
#define KELM_UPDATE_TRUST_H

#include <string>

// Bytes of an Ed25519 public key and of a signature.
const size_t kUpdateKeyBytes = 32;
const size_t kUpdateSignatureBytes = 64;

// Trusts one more public key (32 bytes); false for a key of another size.
bool TrustUpdateKey(const std::string& publicKey);

// True when signature is an Ed25519 signature of text by a trusted key.
bool VerifyUpdateSignature(const std::string& signature, const std::string& text);

// The SHA-256 of everything that can be read from fd, as 64 lower-case hex digits; empty when
// reading fails.
std::string Sha256Hex(int fd);

#endif // KELM_UPDATE_TRUST_H
