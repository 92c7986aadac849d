/*
 * Checks that text sealed with AES-256 in CBC mode opens again to the same text, and that bad
 * input, wrong keys and unusable key stores fail with a definite error. A sealed value is Base64
 * over a 16-byte IV followed by the padded cipher blocks, and several tests take that layout apart
 * or build it by hand. The openssl program serves as an independent second implementation in both
 * directions. Each test has its own temporary folder and key store, and the key file appears only
 * on first use, so a test must seal something before it reads the key.
 */
#include "core/crypto/Aes.h"

#include "core/crypto/CryptoErrors.h"
#include "core/utility/Base64.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/Subprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::crypto {
namespace {

using fixtures::readFile;
using fixtures::TempFolder;
using fixtures::writeFile;
using testing::runProgram;

// Gives two lowercase digits per byte, high half first, so 0x0B becomes "0b". The loop variable is
// unsigned because a negative char would index outside the digit table.
std::string toHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0x0F]);
    }
    return hex;
}

class AesTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from folder, so it has to stay declared after it: members are initialised in
    // declaration order.
    KeyStore keyStore{folder.path() / "keys" / "secret_encryption_key"};

    // Reads the raw key from disk, so the key file must already exist. Its 32 bytes become the 64
    // hex digits that openssl expects after -K.
    std::string keyHex() const { return toHex(readFile(keyStore.keyFile())); }
};

TEST_F(AesTest, SealsAndOpensTextsOfEveryKind) {
    for (std::string text : {std::string(), std::string("hello"), std::string("Crème brûlée, 你好, Ñandú"),
                             std::string(1000, 'x'), std::string("{\"timeFormat\":\"TWELVE_HOUR\"}")}) {
        EXPECT_EQ(decryptAES(encryptAES(text, keyStore), keyStore), text);
    }
}

TEST_F(AesTest, SealingTwiceGivesDifferentTextsThatBothOpen) {
    std::string first = encryptAES("same text", keyStore);
    std::string second = encryptAES("same text", keyStore);
    // The key and the text are the same in both calls, so the difference has to come from the IV,
    // which travels inside each value and lets both open.
    EXPECT_NE(first, second);
    EXPECT_EQ(decryptAES(first, keyStore), "same text");
    EXPECT_EQ(decryptAES(second, keyStore), "same text");
}

struct SizeCase {
    std::string name;
    std::size_t plainBytes;
    std::size_t sealedBytes;
    std::size_t base64Characters;
    // GoogleTest finds this by argument lookup and prints the case name in place of a dump of the
    // object's bytes.
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class AesSealedSizeTest : public AesTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AesSealedSizeTest, HasTheIvAndWholePaddedBlocks) {
    std::string sealed = encryptAES(std::string(GetParam().plainBytes, 'a'), keyStore);
    EXPECT_EQ(sealed.size(), GetParam().base64Characters);
    auto bytes = utility::decodeBase64Bytes(sealed);
    // Stops the test here if decoding failed, before the empty optional is dereferenced below.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), GetParam().sealedBytes);
}

// Padding always adds 1 to 16 bytes, so n bytes take (n / 16 + 1) * 16 bytes of cipher plus 16 of
// IV. Fifteen bytes fit one block, giving 32 in all, while sixteen need a second block of pure
// padding, giving 48. Base64 then writes 4 characters for every 3 bytes begun: 32 bytes make 44
// and 64 make 88.
INSTANTIATE_TEST_SUITE_P(Sizes, AesSealedSizeTest,
                         ::testing::Values(SizeCase{"Empty", 0, 32, 44}, SizeCase{"Fifteen", 15, 32, 44},
                                           SizeCase{"Sixteen", 16, 48, 64}, SizeCase{"Seventeen", 17, 48, 64},
                                           SizeCase{"ThirtyTwo", 32, 64, 88}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AesTest, OpenSslCommandLineOpensWhatWeSeal) {
    const std::string text = "Sealed by us, opened by openssl: Ünïcödé 你好";
    auto sealed = utility::decodeBase64Bytes(encryptAES(text, keyStore));
    ASSERT_TRUE(sealed);
    // openssl takes the IV as an argument and expects only cipher blocks in the input file, so the
    // two parts are separated.
    std::string iv(sealed->begin(), sealed->begin() + 16);
    std::string cipher(sealed->begin() + 16, sealed->end());
    writeFile(folder.path() / "cipher.bin", cipher);

    // With -K and -iv the key is used as given, with no passphrase and no salt header. Without
    // -nopad openssl also checks and strips the padding, so a zero exit status already shows that
    // the padding is standard.
    ASSERT_EQ(
        runProgram({"openssl", "enc", "-d", "-aes-256-cbc", "-K", keyHex(), "-iv", toHex(iv), "-in",
                    (folder.path() / "cipher.bin").string(), "-out", (folder.path() / "plain.txt").string()}),
        0);
    EXPECT_EQ(readFile(folder.path() / "plain.txt"), text);
}

TEST_F(AesTest, WeOpenWhatOpenSslCommandLineSeals) {
    encryptAES("", keyStore);  // makes the key
    const std::string text = "Sealed by openssl, opened by us: 你好, señor";
    writeFile(folder.path() / "plain.txt", text);
    // These are sixteen raw bytes, not hex digits: toHex turns them into 32 digits beginning
    // "3031".
    const std::string iv = "0123456789abcdef";

    ASSERT_EQ(
        runProgram({"openssl", "enc", "-aes-256-cbc", "-K", keyHex(), "-iv", toHex(iv), "-in",
                    (folder.path() / "plain.txt").string(), "-out", (folder.path() / "cipher.bin").string()}),
        0);
    // Putting the IV in front of the cipher rebuilds the layout that decryptAES reads.
    std::string joined = iv + readFile(folder.path() / "cipher.bin");
    std::string sealed = utility::encodeBase64(std::vector<unsigned char>(joined.begin(), joined.end()));
    EXPECT_EQ(decryptAES(sealed, keyStore), text);
}

// The three stages at which opening can stop, each with its own exception type:
// std::invalid_argument for the encoding, std::out_of_range for a value too short to hold an IV,
// and CipherStateException for the cipher itself.
enum class Failure { InvalidBase64, IndexRange, DecryptionFailed };

struct MalformedCase {
    std::string name;
    std::string input;  // "@N" stands for the Base64 of N zero bytes
    Failure failure;
    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

class AesMalformedInputTest : public AesTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(AesMalformedInputTest, FailsWithTheMatchingError) {
    std::string input = GetParam().input;
    // Neither "@" nor "~" is in the Base64 alphabet, so these markers cannot be confused with a
    // real sealed value, nor can the output of this step trigger the next one.
    if (input.starts_with("@"))
        input = utility::encodeBase64(std::vector<unsigned char>(std::stoul(input.substr(1)), 0));
    if (input.starts_with("~")) {
        // a real sealed value damaged by the edit after "~"
        std::string sealed = encryptAES("some settings", keyStore);
        // Eight characters are two whole Base64 groups, so both halves remain well formed and the
        // inserted character alone must cause the rejection. Only "space" is compared; the other
        // edit falls to the line break.
        input = input.substr(1) == "space" ? sealed.substr(0, 8) + " " + sealed.substr(8)
                                           : sealed.substr(0, 8) + "\n" + sealed.substr(8);
    }
    switch (GetParam().failure) {
        case Failure::InvalidBase64:
            try {
                decryptAES(input, keyStore);
                // FAIL returns from the test at once. An exception of another type is not caught
                // here and is reported by GoogleTest as a failure.
                FAIL() << "no error";
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "Invalid Base64 input");
            }
            break;
        case Failure::IndexRange:
            EXPECT_THROW(decryptAES(input, keyStore), std::out_of_range);
            break;
        case Failure::DecryptionFailed:
            try {
                decryptAES(input, keyStore);
                FAIL() << "no error";
            } catch (const CipherStateException& error) {
                EXPECT_STREQ(error.what(), "Decryption failed");
            }
            break;
    }
}

// The zero-byte inputs step across the length limits: 15 is one short of an IV, 16 is an IV with
// no cipher, 17 leaves one byte of cipher, and 40 leaves 24, which is a block and a half.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AesMalformedInputTest,
    ::testing::Values(MalformedCase{"NotBase64", "not base64!", Failure::InvalidBase64},
                      MalformedCase{"LineBreakInserted", "~newline", Failure::InvalidBase64},
                      MalformedCase{"SpaceInserted", "~space", Failure::InvalidBase64},
                      MalformedCase{"MissingPadding", "AAAAAAAAAAAAAAAAAAAAAA", Failure::InvalidBase64},
                      MalformedCase{"PaddingInside", "AA==AAAA", Failure::InvalidBase64},
                      MalformedCase{"Empty", "", Failure::IndexRange},
                      MalformedCase{"TenBytes", "@10", Failure::IndexRange},
                      MalformedCase{"FifteenBytes", "@15", Failure::IndexRange},
                      MalformedCase{"IvOnly", "@16", Failure::DecryptionFailed},
                      MalformedCase{"OneByteOfCipher", "@17", Failure::DecryptionFailed},
                      MalformedCase{"CipherNotWholeBlocks", "@40", Failure::DecryptionFailed}),
    [](const auto& info) { return info.param.name; });

TEST_F(AesTest, AValueSealedUnderAnotherKeyDoesNotOpenToItsText) {
    TempFolder otherFolder;
    KeyStore otherKeys(otherFolder.path() / "secret_encryption_key");
    // Padding checks out by chance for about one wrong key in 256; over several values at least one fails
    // outright and none opens to its text.
    int failures = 0;
    for (int i = 0; i < 8; ++i) {
        std::string sealed = encryptAES("the user settings", otherKeys);
        try {
            EXPECT_NE(decryptAES(sealed, keyStore), "the user settings");
        } catch (const CipherStateException& error) {
            EXPECT_STREQ(error.what(), "Decryption failed");
            ++failures;
        }
    }
    // All eight values passing the padding check would take odds of about (1/256)^8, so this does
    // not fail by chance in practice.
    EXPECT_GT(failures, 0);
}

TEST_F(AesTest, DamagedPaddingFailsWithDecryptionFailed) {
    // "short" has 5 bytes, so its single block ends in eleven bytes of 0x0B. After the flip the
    // last byte announces ten padding bytes of 0x0A, but those before it are still 0x0B, and the
    // check fails.
    auto sealed = utility::decodeBase64Bytes(encryptAES("short", keyStore));
    ASSERT_TRUE(sealed);
    // In a one-block value the IV's last byte flips the last padding byte: 0x0B becomes 0x0A.
    (*sealed)[15] ^= 0x01;
    try {
        decryptAES(utility::encodeBase64(*sealed), keyStore);
        FAIL() << "no error";
    } catch (const CipherStateException& error) {
        EXPECT_STREQ(error.what(), "Decryption failed");
    }
}

TEST_F(AesTest, OpenedBytesThatAreNotUtf8BecomeReplacementCharacters) {
    encryptAES("", keyStore);
    const std::string iv(16, '\x07');
    // 0xFF can never start a character and 0xC3 lacks its second byte, so each is replaced
    // separately by the three bytes EF BF BD. Sealing goes through openssl so that exactly these
    // bytes are encrypted.
    writeFile(folder.path() / "plain.bin", std::string("ok\xFF\xC3"));
    ASSERT_EQ(
        runProgram({"openssl", "enc", "-aes-256-cbc", "-K", keyHex(), "-iv", toHex(iv), "-in",
                    (folder.path() / "plain.bin").string(), "-out", (folder.path() / "cipher.bin").string()}),
        0);
    std::string joined = iv + readFile(folder.path() / "cipher.bin");
    EXPECT_EQ(
        decryptAES(utility::encodeBase64(std::vector<unsigned char>(joined.begin(), joined.end())), keyStore),
        "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(AesTest, AnUnusableKeyStoreFailsSealingWithoutMakingAKey) {
    std::filesystem::create_directories(keyStore.keyFile());  // a folder where the key file should be
    EXPECT_THROW(encryptAES("x", keyStore), KeyStoreException);
    // Thirty-two bytes decode properly and hold an IV and one block, so neither the encoding nor
    // the length can be what fails; the error has to come from the key store.
    EXPECT_THROW(decryptAES(utility::encodeBase64(std::vector<unsigned char>(32, 0)), keyStore),
                 KeyStoreException);
    EXPECT_TRUE(std::filesystem::is_directory(keyStore.keyFile()));
}

}  // namespace
}  // namespace tallyvane::crypto
