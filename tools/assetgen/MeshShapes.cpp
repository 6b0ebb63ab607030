/*
 * Builds the reusable shapes of the models on top of Sweep and Lathe. Each helper turns its
 * arguments into a RingAt lambda, or a lathe profile, and lets Sweep or Lathe mesh it. Curve makes
 * the eased profile functions that Body, Wing and Creature take for widths, heights and offsets.
 * Creature reuses Body and then pushes its vertices in and out with Noise. A ring of zero size at
 * t = 0 or t = 1 is how a helper closes an end.
 */
#include "MeshShapes.h"

#include <cmath>

std::function<double(double)> Curve(std::vector<std::pair<double, double>> keys)
{
    // The keys are copied into the lambda, so the returned curve outlives the caller's vector.
    // Before the first key the first value holds, and after the last key the last value holds.
    return [keys](double t) {
        if (t <= keys.front().first)
            return keys.front().second;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first)
            {
                const double span = keys[i].first - keys[i - 1].first;
                // A zero span, where two keys share the same t, jumps straight to the later value.
                const double k = span > 0 ? (t - keys[i - 1].first) / span : 1;
                // Cosine easing gives a slope of zero at each key. For example, with keys (0, 3)
                // and (0.3, 26), t = 0.15 gives k = 0.5 and eased = 0.5, so the value is 14.5.
                const double eased = 0.5 - 0.5 * std::cos(k * 3.14159265358979);
                return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * eased;
            }
        return keys.back().second;
    };
}

MeshPart Body(const std::string& name, const std::string& material, double x, double y0, double y1,
              const std::function<double(double)>& w, const std::function<double(double)>& h,
              const std::function<double(double)>& z, int around, int along)
{
    return Sweep(name, material, around, along, [=](double t) {
        Ring r;
        r.c = {x, y0 + (y1 - y0) * t, z(t)};
        r.e1 = {1, 0, 0};
        r.e2 = {0, 0, 1};
        // Zero half axes at both ends collapse the first and last rings to points on the axis,
        // which closes the nose and the tail.
        r.a = t <= 0 || t >= 1 ? 0 : w(t);
        r.b = t <= 0 || t >= 1 ? 0 : h(t);
        return r;
    });
}

MeshPart Wing(const std::string& name, const std::string& material, double x0, double x1,
              const std::function<double(double)>& c, const std::function<double(double)>& th,
              const std::function<double(double)>& y, const std::function<double(double)>& z, int around, int along)
{
    return Sweep(name, material, around, along, [=](double t) {
        Ring r;
        r.c = {x0 + (x1 - x0) * t, y(t), z(t)};
        r.e1 = {0, 1, 0};
        r.e2 = {0, 0, 1};
        // Only the tip at t = 1 is collapsed; the root ring at t = 0 keeps its chord and stays
        // open.
        r.a = t >= 1 ? 0 : c(t);
        r.b = t >= 1 ? 0 : th(t);
        return r;
    });
}

MeshPart Fin(const std::string& name, const std::string& material, V3 root, V3 up, double height, double c0, double c1,
             double sweep, double thickness, int around)
{
    const V3 u = Normalized(up);
    const V3 side = Normalized(Cross({0, 1, 0}, u));
    return Sweep(name, material, around, 4, [=](double t) {
        Ring r;
        // The centre climbs along `up` and moves back along -y by sweep·t. The section lies in the
        // plane of y and `side`, so the chord runs nose to tail, and the thickness halves from
        // root to tip.
        r.c = root + u * (height * t) + V3{0, -sweep * t, 0};
        r.e1 = {0, 1, 0};
        r.e2 = side;
        r.a = t >= 1 ? 0 : c0 + (c1 - c0) * t;
        r.b = t >= 1 ? 0 : thickness * (1 - 0.5 * t);
        return r;
    });
}

MeshPart Nozzle(const std::string& name, V3 mouth, double r, int around)
{
    // Outside from the hull to the lip, then the inside back to a closed throat.
    const std::vector<std::pair<double, double>> profile = {{r * 0.8, 0.9 * r},  {r, 0.3 * r},        {r * 1.05, 0},
                                                            {r * 0.8, 0.05 * r}, {r * 0.55, 0.5 * r}, {0, 0.6 * r}};
    MeshPart part = Lathe(name, "Nozzle", mouth, profile, around);
    // The lathe rings run back to front; the v texture coordinate runs from the hot throat outwards.
    for (double& v : part.v)
        v = 1 - v;
    return part;
}

MeshPart Rod(const std::string& name, const std::string& material, V3 a, V3 b, double r, int around)
{
    const V3 axis = Normalized(b - a);
    V3 e1, e2;
    AxisFrame(axis, e1, e2);
    return Sweep(name, material, around, 5, [=](double t) {
        Ring ring;
        // Rings with t up to 0.2 sit at a, and rings from t = 0.8 on sit at b. So the zero-size
        // end rings at t = 0 and t = 1 share the end centres and make flat caps. For example, t =
        // 0.5 gives k = 0.5, the midpoint.
        const double k = std::fmin(std::fmax((t - 0.2) / 0.6, 0.0), 1.0);
        ring.c = a + (b - a) * k;
        ring.e1 = e1;
        ring.e2 = e2;
        ring.a = ring.b = (t <= 0 || t >= 1) ? 0 : r;
        return ring;
    });
}

MeshPart Torus(const std::string& name, const std::string& material, V3 centre, double big, double small, int around,
               int along)
{
    return Sweep(name, material, around, along, [=](double t) {
        // t = 1 is mapped back to angle 0, so the last ring lies on the first and the tube closes
        // into a loop. No ring has zero size, so there are no caps.
        const double angle = 2 * 3.14159265358979 * (t >= 1 ? 0 : t);
        Ring ring;
        const V3 radial{std::cos(angle), 0, std::sin(angle)};
        ring.c = centre + radial * big;
        ring.e1 = radial;
        ring.e2 = {0, 1, 0};
        ring.a = ring.b = small;
        return ring;
    });
}

MeshPart Creature(const std::string& name, const std::string& material, double y0, double y1,
                  const std::function<double(double)>& w, const std::function<double(double)>& h,
                  const std::function<double(double)>& z, int around, int along, double bump, uint32_t seed,
                  double frequency)
{
    MeshPart part = Body(name, material, 0, y0, y1, w, h, z, around, along);
    const double length = y1 - y0;
    for (V3& p : part.points)
    {
        // t is the body's own sweep parameter for this vertex, so z(t) gives the centre line at
        // the vertex's height.
        const double t = (p.y - y0) / length;
        const V3 axis{0, p.y, z(t)};
        // out has no y part, because axis takes p.y. The noise therefore scales each vertex only
        // across the body and keeps its place along it. The closed end points lie on the axis and
        // do not move.
        const V3 out = p - axis;
        // Scaling by frequency / length keeps the number of bumps along the body the same whatever
        // its length. With bump 0.18, a noise value of 0.5 pushes a vertex out by 9 %.
        const double n = Noise(V3{p.x, p.y, p.z} * (frequency / length), seed);
        p = axis + out * (1 + bump * n);
    }
    return part;
}
