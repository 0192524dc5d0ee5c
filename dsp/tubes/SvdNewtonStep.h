#pragma once
#include <tnt/tnt_array2d.h>

/** One Newton step of the circuit solvers through a singular value
 *  decomposition: with J = U S V^T, writes step = V S^-1 U^T f into `step`
 *  (n x 1). A singular value of exactly 0 is taken as 1e-18 so that a
 *  singular Jacobian still yields a (large) finite step in its null space.
 *
 *  `jacobian` is n x n, `residual` n x 1. Offline use only (table builds):
 *  the decomposition allocates. */
class SvdNewtonStep {
public:
    /** Solves J step = f in the least-squares sense; returns false when the
     *  step is not finite (the caller then leaves its variables as they are). */
    static bool Compute(const TNT::Array2D<double>& jacobian, const TNT::Array2D<double>& residual,
                        TNT::Array2D<double>& step);
};
