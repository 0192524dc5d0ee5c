#pragma once
#include <tnt/tnt_array2d.h>

/** One Newton step of the circuit solvers: solves J step = f into `step`
 *  (n x 1) by elimination with partial pivoting when the system is well
 *  conditioned, else through a singular value decomposition: with
 *  J = U S V^T, step = V S^-1 U^T f. A direction the Jacobian does not
 *  see at all (a singular value of exactly 0) takes no step, so that a
 *  singular Jacobian still yields a finite step.
 *
 *  `jacobian` is n x n (n up to `kMaxUnknowns`), `residual` n x 1. The
 *  decomposition works on the stack (one-sided Jacobi rotations) and
 *  allocates nothing; it runs offline (table builds). */
class SvdNewtonStep {
public:
    static constexpr int kMaxUnknowns = 16;

    /** Solves J step = f in the least-squares sense; returns false when the
     *  step is not finite or n is out of range (the caller then leaves its
     *  variables as they are). */
    static bool Compute(const TNT::Array2D<double>& jacobian, const TNT::Array2D<double>& residual,
                        TNT::Array2D<double>& step);
};
