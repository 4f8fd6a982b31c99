// The loan office: a caller borrows minutes or kilobytes for this call, or
// pays back what is owed. A loan is paid out on hand, never into the
// account, and recorded as a debt in the caller's record.
#pragma once

namespace kv {

// The office's title line, "K e l v a n e -+- Loan Office", also shown when
// the sign-in collects a loan.
void LoanOfficeTitle();

// One visit: pays back a minutes debt, else a kilobytes debt, else offers
// a loan. Each payment and loan is checked on the caller's record as it
// stands on disk and written at once.
void LoanOffice();

}  // namespace kv
