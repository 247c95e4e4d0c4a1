// The client's constant texts: interface texts by index, error texts by code, payment texts by key.
// Returned pointers refer to constant data that lives for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "localization/TextNames.h"

namespace qarn::localization {

inline constexpr std::size_t kLocalViCount = 1776;

// Read with a constant index, by its name in `vi` where the code reads it; every entry is a
// NUL-terminated UTF-8 text, never null.
extern const char* const localVi[kLocalViCount];

struct ErrorTextPair {
    const char* code;
    const char* text;
};

extern const ErrorTextPair errorTextTable[];
extern const std::size_t errorTextTableSize;

// The text of the first pair whose code equals `code` byte for byte, or null.
const char* errorTextForCode(const char* code);
const char* errorTextForCode(const std::string& code);

enum class PaymentTextKey : int32_t {
    TopUpConfirm = 0,
    AccountLabel = 1,
    Amount = 2,
    ReferenceLabel = 3,
    RemainingTime = 4,
    FetchQr = 5,
    CheckOrder = 6,
    CreateFailed = 7,
    TopUpSucceeded = 8,
    OrderExpired = 9,
    AutomaticTopUpTitle = 10,
    HistoryPaid = 11,
    HistoryWaitingPayment = 12,
    HistoryExpired = 13,
    HistoryWaitingReconciliation = 14,
    HistoryOlder = 15,
    HistoryNewer = 16,
    HistoryLoading = 17,
    HistoryLoadFailed = 18,
    PendingReconciliation = 19,
    BonusPercent = 20,
    PaymentSuccessTitle = 21,
    PaymentSuccessBody = 22,
    ReturningToTopUp = 23,
};

inline constexpr std::size_t kPaymentTextCount = 24;
extern const char* const paymentTexts[kPaymentTextCount];

// The empty text for a key outside the table.
const char* paymentText(PaymentTextKey key);

} // namespace qarn::localization
