/*
 * A throwaway key signs a message, and verification is tried with that key and signature and then
 * with one input changed at a time. The same answers are expected when the message is read from a
 * file, and base64 keys must decode to exactly the number of bytes asked for.
 */
#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/Ed25519.h"
#include "support/TestData.h"
#include "support/TestSigningKey.h"

using namespace qf;

TEST(Ed25519, AcceptsOnlyTheRightKeySignatureAndMessage) {
    qftest::TestSigningKey key, otherKey;
    const std::string message = "quillframe 2.0 executable bytes";
    const std::string signature = key.sign(message);
    EXPECT_TRUE(ed25519::verify(key.publicKey(), signature, message));
    EXPECT_FALSE(ed25519::verify(otherKey.publicKey(), signature, message));
    EXPECT_FALSE(ed25519::verify(key.publicKey(), signature, message + "!"));
    std::string flipped = signature;
    // One changed bit keeps the length right, so the refusal comes from the signature check
    // itself.
    flipped[10] ^= 1;
    EXPECT_FALSE(ed25519::verify(key.publicKey(), flipped, message));
    // A 31-byte key gives false, not an exception.
    EXPECT_FALSE(ed25519::verify(key.publicKey().substr(1), signature, message));
    EXPECT_FALSE(ed25519::verify(key.publicKey(), signature.substr(1), message));

    qftest::TempDir dir;
    writeFileAtomically(dir / "file", message);
    EXPECT_TRUE(ed25519::verifyFile(key.publicKey(), signature, dir / "file"));
    EXPECT_FALSE(ed25519::verifyFile(key.publicKey(), signature, dir / "missing"));
    // A folder, like a missing file, is a failed verification and does not throw.
    EXPECT_FALSE(ed25519::verifyFile(key.publicKey(), signature, dir.path()));
    writeFileAtomically(dir / "empty", "");
    EXPECT_TRUE(ed25519::verifyFile(key.publicKey(), key.sign(""), dir / "empty"));
}

TEST(Ed25519, DecodesBase64OfTheExactSize) {
    qftest::TestSigningKey key;
    EXPECT_EQ(ed25519::decodeBase64("  " + key.publicKeyBase64() + "\n", 32), key.publicKey());
    // The text is valid base64, but it holds 32 bytes and 64 are asked for.
    EXPECT_FALSE(ed25519::decodeBase64(key.publicKeyBase64(), 64));
    EXPECT_FALSE(ed25519::decodeBase64("not*base64", 32));
    EXPECT_FALSE(ed25519::decodeBase64("", 32));
}
