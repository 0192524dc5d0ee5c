#include "ThreeKnobNetwork.h"
#include "ToneStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using kg::ThreeKnobNetwork;
using kg::ToneStack;
using cd = std::complex<double>;

namespace {

constexpr double kPi = 3.14159265358979323846;

double Db(cd h)
{
    return 20.0 * std::log10(std::abs(h));
}

/** Response of the digital filter at f Hz (output level included). */
cd Digital(const ToneStack& ts, double f)
{
    const cd zi = std::polar(1.0, -2.0 * kPi * f / ts.SampleRate());
    cd num = 0, den = 0, zk = 1;
    for (int k = 0; k < 5; ++k) {
        num += ts.DigitalNumerator()[k] * zk;
        den += ts.DigitalDenominator()[k] * zk;
        zk *= zi;
    }
    return num / den * static_cast<double>(ts.OutputLevel());
}

cd Analog(const double* n, const double* d, double f)
{
    const cd s(0.0, 2.0 * kPi * f);
    cd num = 0, den = 0, sk = 1;
    for (int k = 0; k < 5; ++k) {
        num += n[k] * sk;
        den += d[k] * sk;
        sk *= s;
    }
    return num / den;
}

/** The analog frequency that the bilinear transform (no pre-warping) maps to f. */
double Warped(double f, double rate)
{
    return rate / kPi * std::tan(kPi * f / rate);
}

/** Independent check of the network formulas: complex node analysis at one
 *  frequency, solved by Gaussian elimination. */
struct Element {
    int a, b;
    bool cap;
    double value;
};
cd NodeSolve(const std::vector<Element>& elements, int unknowns, int out, double f)
{
    // Node 0 is ground, node 1 the driven input (1 V), nodes 2.. unknown.
    const cd s(0.0, 2.0 * kPi * f);
    std::vector<std::vector<cd>> m(unknowns, std::vector<cd>(unknowns + 1, 0.0));
    for (const Element& e : elements) {
        const cd y = e.cap ? s * e.value : cd(1.0 / e.value);
        for (auto [p, q] : {std::pair{e.a, e.b}, std::pair{e.b, e.a}}) {
            if (p < 2)
                continue;
            m[p - 2][p - 2] += y;
            if (q >= 2)
                m[p - 2][q - 2] -= y;
            else if (q == 1)
                m[p - 2][unknowns] += y;
        }
    }
    for (int c = 0; c < unknowns; ++c) {
        int piv = c;
        for (int r = c + 1; r < unknowns; ++r)
            if (std::abs(m[r][c]) > std::abs(m[piv][c]))
                piv = r;
        std::swap(m[c], m[piv]);
        for (int r = 0; r < unknowns; ++r) {
            if (r == c)
                continue;
            const cd k = m[r][c] / m[c][c];
            for (int j = c; j <= unknowns; ++j)
                m[r][j] -= k * m[c][j];
        }
    }
    return m[out - 2][unknowns] / m[out - 2][out - 2];
}

ThreeKnobNetwork SampleNetwork()
{
    ThreeKnobNetwork n;
    n.r1 = 56e3;
    n.c1 = 250e-12;
    n.c2 = 20e-9;
    n.c3 = 20e-9;
    n.trebleUpper = 80e3;
    n.trebleLower = 170e3;
    n.bass = 300e3;
    n.midUpper = 7e3;
    n.midLower = 18e3;
    n.volumeUpper = 400e3;
    n.volumeLower = 600e3;
    n.brightCap = 120e-12;
    return n;
}

std::vector<Element> Netlist(const ThreeKnobNetwork& n, bool loaded)
{
    // 2 = treble top, 3 = treble wiper (output), 4 = treble bottom, 5 = junction,
    // 6 = middle top, 7 = middle wiper, 8 = volume wiper.
    std::vector<Element> e{{1, 2, true, n.c1},    {2, 3, false, n.trebleUpper}, {3, 4, false, n.trebleLower},
                           {1, 5, false, n.r1},   {5, 4, true, n.c2},           {5, 7, true, n.c3},
                           {4, 6, false, n.bass}, {6, 7, false, n.midUpper},    {7, 0, false, n.midLower}};
    if (loaded) {
        e.push_back({3, 8, false, n.volumeUpper});
        e.push_back({3, 8, true, n.brightCap});
        e.push_back({8, 0, false, n.volumeLower});
    }
    return e;
}

} // namespace

TEST(ThreeKnobNetwork, ClosedFormsMatchNodeAnalysis)
{
    const ThreeKnobNetwork n = SampleNetwork();
    double num[5], den[5];
    for (bool loaded : {false, true}) {
        if (loaded)
            n.Loaded(num, den);
        else
            n.Unloaded(num, den);
        EXPECT_EQ(num[0], 0.0);
        for (double f : {20.0, 100.0, 400.0, 1000.0, 3000.0, 10000.0}) {
            const cd want = NodeSolve(Netlist(n, loaded), loaded ? 7 : 6, loaded ? 8 : 3, f);
            EXPECT_NEAR(Db(Analog(num, den, f)), Db(want), 1e-9) << "loaded " << loaded << " f " << f;
            EXPECT_NEAR(std::arg(Analog(num, den, f)), std::arg(want), 1e-9);
        }
    }
}

TEST(ToneStack, FreshObjectIsSilentUntilASetterChangesSomething)
{
    ToneStack ts;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ts.ProcessSample(i == 0 ? 1.0 : 0.3), 0.0);
    ts.SetSampleRate(44100.0f); // unchanged: still silent
    EXPECT_EQ(ts.ProcessSample(1.0), 0.0);
    ts.SetSampleRate(48000.0f);
    EXPECT_NE(ts.ProcessSample(1.0), 0.0);
}

TEST(ToneStack, FlatSettingPassesTheSignalTimesTheLevel)
{
    ToneStack ts;
    ts.SetModel(ToneStack::kFlatModel);
    ts.SetOutputLevel(0.5f);
    const double in[] = {1.0, -0.25, 0.75, 0.0, 1e-3};
    for (double x : in)
        EXPECT_DOUBLE_EQ(ts.ProcessSample(x), 0.5 * x);
}

TEST(ToneStack, SettersIgnoreInvalidOrUnchangedValues)
{
    ToneStack ts;
    ts.SetModel(15);
    EXPECT_EQ(ts.Model(), 0u);
    ts.SetSampleRate(0.0f);
    ts.SetSampleRate(-48000.0f);
    EXPECT_EQ(ts.SampleRate(), 44100.0f);

    ts.SetModel(2);
    ts.SetControls(0.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(ts.Control(0), 1e-6f);
    EXPECT_EQ(ts.Control(1), 1e-6f);
    EXPECT_EQ(ts.Control(2), 1e-6f);
    EXPECT_EQ(ts.Control(3), 0.0f);

    // Same model again keeps the filter state; a new model clears it.
    ts.SetControls(0.5f, 0.5f, 0.5f, 0.5f, false);
    ts.ProcessSample(1.0);
    ToneStack twin;
    twin.SetModel(2);
    twin.SetControls(0.5f, 0.5f, 0.5f, 0.5f, false);
    twin.ProcessSample(1.0);
    ts.SetModel(2);
    EXPECT_EQ(ts.ProcessSample(0.0), twin.ProcessSample(0.0));
    ts.SetModel(3);
    ts.SetModel(2);
    EXPECT_EQ(ts.ProcessSample(0.0), 0.0);
}

TEST(ToneStack, ModelFiveClampsItsPositionsInPlace)
{
    ToneStack ts;
    ts.SetModel(5);
    ts.SetControls(1.0f, 0.5f, 0.0f, 1.0f, true);
    EXPECT_EQ(ts.Control(0), 0.99f);
    EXPECT_EQ(ts.Control(2), 0.01f);
}

// Reference magnitudes of the model-5 circuit, evaluated independently from
// its published analog polynomials.
TEST(ToneStack, ModelFiveMatchesItsAnalogResponse)
{
    struct Case {
        float p1, p2, p3, p4;
        bool sw;
        double f, db;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, 1.0f, true, 60, -4.5839},     {0.5f, 0.5f, 0.5f, 1.0f, true, 200, -8.5585},
        {0.5f, 0.5f, 0.5f, 1.0f, true, 700, -15.2377},   {0.5f, 0.5f, 0.5f, 1.0f, true, 2000, -12.97},
        {0.5f, 0.5f, 0.5f, 1.0f, true, 6000, -11.5456},  {0.2f, 0.8f, 0.7f, 0.3f, false, 60, -7.2088},
        {0.2f, 0.8f, 0.7f, 0.3f, false, 700, -15.8217},  {0.2f, 0.8f, 0.7f, 0.3f, false, 6000, -13.1379},
        {0.9f, 0.1f, 0.3f, 0.7f, false, 60, -3.3366},    {0.9f, 0.1f, 0.3f, 0.7f, false, 700, -18.1077},
        {0.9f, 0.1f, 0.3f, 0.7f, false, 2000, -15.2995},
    };
    for (float rate : {44100.0f, 96000.0f}) {
        for (const Case& c : cases) {
            ToneStack ts;
            ts.SetSampleRate(rate);
            ts.SetModel(5);
            ts.SetControls(c.p1, c.p2, c.p3, c.p4, c.sw);
            // The digital frequency that the transform maps onto c.f.
            const double fd = rate / kPi * std::atan(kPi * c.f / rate);
            EXPECT_NEAR(Db(Digital(ts, fd)), c.db, 0.01) << "rate " << rate << " f " << c.f;
            EXPECT_NEAR(Db(Analog(ts.AnalogNumerator().data(), ts.AnalogDenominator().data(), c.f)), c.db, 0.001);
        }
    }
}

TEST(ToneStack, EveryModelIsTheBilinearImageOfItsAnalogNetwork)
{
    for (unsigned model = 0; model < 14; ++model) {
        for (bool sw : {false, true}) {
            ToneStack ts;
            ts.SetSampleRate(48000.0f);
            ts.SetModel(model);
            ts.SetOutputLevel(0.6f);
            ts.SetControls(0.3f, 0.6f, 0.7f, 0.4f, sw);
            EXPECT_EQ(ts.DigitalDenominator()[0], 1.0);
            EXPECT_EQ(ts.AnalogNumerator()[0], 0.0) << model;
            for (double f : {50.0, 500.0, 5000.0, 15000.0}) {
                const cd a =
                    Analog(ts.AnalogNumerator().data(), ts.AnalogDenominator().data(), Warped(f, 48000.0)) * 0.6;
                EXPECT_NEAR(Db(Digital(ts, f)), Db(a), 1e-6) << "model " << model << " f " << f;
            }
        }
    }
}

TEST(ToneStack, ImpulseResponseFollowsTheDifferenceEquation)
{
    ToneStack ts;
    ts.SetModel(3);
    ts.SetControls(0.4f, 0.5f, 0.6f, 0.5f, false);
    const auto& b = ts.DigitalNumerator();
    const auto& a = ts.DigitalDenominator();
    std::vector<double> y;
    for (int n = 0; n < 6; ++n) {
        double v = n < 5 ? b[n] : 0.0;
        for (int k = 1; k <= 4 && k <= n; ++k)
            v -= a[k] * y[n - k];
        y.push_back(v);
        EXPECT_NEAR(ts.ProcessSample(n == 0 ? 1.0 : 0.0), v, 1e-12);
    }
}

// The controls act on the band they name, and the passive network never
// amplifies. Each row: model, which position is bass / middle / treble (-1 for
// none) and whether the model reads the switch.
TEST(ToneStack, EachModelHasTheShapeOfItsCircuit)
{
    struct Row {
        unsigned model;
        int bass, mid, treble;
    };
    const Row rows[] = {{0, 0, -1, 2},  {1, 0, 1, 2},  {2, 0, 1, 2},  {3, 0, 1, 2}, {4, 0, 1, 2},
                        {5, 0, 1, 2},   {6, 0, 1, 2},  {7, 0, 1, 2},  {8, 0, 1, 2}, {9, 0, 1, 2},
                        {10, 0, -1, 2}, {11, 0, 1, 2}, {12, 0, 1, 2}, {13, 0, 3, 2}};
    auto level = [](unsigned model, std::array<float, 4> p, bool sw, double f) {
        ToneStack ts;
        ts.SetSampleRate(48000.0f); // also computes model 0 at its default controls
        ts.SetModel(model);
        ts.SetControls(p[0], p[1], p[2], p[3], sw);
        return Db(Digital(ts, f));
    };
    for (const Row& r : rows) {
        for (bool sw : {false, true}) {
            const std::array<float, 4> mid{0.5f, 0.5f, 0.5f, 0.5f};
            // Never above unity over the audio band.
            for (double f = 20; f < 20000; f *= 1.25)
                EXPECT_LT(level(r.model, mid, sw, f), 0.5) << "model " << r.model << " f " << f;

            auto turned = [&](int which, float v) {
                auto p = mid;
                p[static_cast<size_t>(which)] = v;
                return p;
            };
            EXPECT_GT(level(r.model, turned(r.bass, 0.9f), sw, 60) - level(r.model, turned(r.bass, 0.1f), sw, 60), 3.0)
                << "bass, model " << r.model;
            EXPECT_GT(level(r.model, turned(r.treble, 0.9f), sw, 6000) -
                          level(r.model, turned(r.treble, 0.1f), sw, 6000),
                      3.0)
                << "treble, model " << r.model;
            if (r.mid >= 0) {
                EXPECT_GT(level(r.model, turned(r.mid, 0.9f), sw, 600) - level(r.model, turned(r.mid, 0.1f), sw, 600),
                          1.0)
                    << "middle, model " << r.model;
            }
        }
    }
}
