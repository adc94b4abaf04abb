/*
 * Walks a scene graph depth first, children in their order, and stops at the first node that
 * breaks a bound or reaches past the data it is given. Each node is counted, may change the counts
 * in effect, is checked if it is a shape, and then has its children walked, so a shape is measured
 * against what came before it. The totals of nodes, shapes and vertices run over the whole walk,
 * while the counts in effect can be undone at the end of a branch. A failed check writes its
 * reason into the caller's string and its false goes straight up.
 */
#include "locations/media/scene/JmSceneCheck.h"

#include <string.h>

#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCoordinate4.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoIndexedNurbsCurve.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoIndexedShape.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNurbsCurve.h>
#include <Inventor/nodes/SoNurbsSurface.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>
#include <Inventor/nodes/SoTriangleStripSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

namespace {

// What the nodes drawn so far leave in effect for the next: the number of coordinates, normals
// and texture coordinates (0 for normals and texture coordinates the toolkit makes itself).
struct InEffect {
    long coordinates = 1; // the toolkit's default, one point at the origin
    long normals = 0;
    long textureCoordinates = 0;
};

// One object serves one check: its totals start at zero and are never reset, so a second scene
// walked with it would be charged for the first.
class Walk {
public:
    explicit Walk(std::string& reason) : _reason(reason) { }

    bool node(SoNode* node, int depth, InEffect& state);

private:
    // Sets the reason and the answer together, so a check can end in one return; the callers must
    // pass the false on at once, or a later refusal would overwrite the reason.
    bool refuse(const std::string& why)
    {
        _reason = why;
        return false;
    }
    bool count(long& counted, long more, long bound, const char* what);
    bool property(SoNode* node, InEffect& state);
    bool shape(SoNode* node, const InEffect& state);
    bool indices(const SoMFInt32& list, long available, const char* what);
    bool runs(const SoMFInt32& numVertices, long start, long available);
    bool within(long used, long available);
    bool counted(long vertices);

    // The caller's string, which must outlive the walk; it is left as it was when the scene
    // passes.
    std::string& _reason;
    long _nodes = 0, _shapes = 0, _vertices = 0;
};

// Adds first and compares after, so a total exactly at the bound still passes. The walk ends at
// the first refusal, so a total goes past its bound only once and cannot keep growing towards an
// overflow.
bool Walk::count(long& counted, long more, long bound, const char* what)
{
    counted += more;
    if (counted <= bound)
        return true;
    return refuse("it draws more than " + std::to_string(bound) + " " + what +
                  " (a shared part counted each time it is drawn)");
}

bool Walk::within(long used, long available)
{
    if (used <= available)
        return true;
    return refuse("a shape takes " + std::to_string(used) + " coordinates where " +
                  std::to_string(available) + " are given");
}

// A count read from the file: -1 stands for "the rest" where the toolkit allows it.
bool Walk::counted(long vertices)
{
    if (vertices >= -1)
        return true;
    return refuse("a shape has a vertex count of " + std::to_string(vertices));
}

bool Walk::indices(const SoMFInt32& list, long available, const char* what)
{
    // The value -1 is let through because it ends a face or line in an index list rather than
    // naming a point. With 8 coordinates given, -1 to 7 pass and 8 is refused.
    const int32_t* values = list.getValues(0);
    for (int i = 0; i < list.getNum(); i++)
        if (values[i] < -1 || values[i] >= available)
            return refuse(std::string("a shape's ") + what + " index " + std::to_string(values[i]) +
                          " is past the " + std::to_string(available) + " given");
    return true;
}

// Vertex counts of a non-indexed shape from start on; -1 takes the rest.
bool Walk::runs(const SoMFInt32& numVertices, long start, long available)
{
    long used = start;
    const int32_t* values = numVertices.getValues(0);
    // Stops adding as soon as the sum is past what is given, which keeps it small however long the
    // list is. From start 2 with counts 3 and 4, used goes 2, 5, 9: that passes with 9 coordinates
    // and adds 7 vertices to the total, and fails with 8.
    for (int i = 0; i < numVertices.getNum() && used <= available; i++) {
        if (!counted(values[i]))
            return false;
        // A count of -1 adds nothing, since the rest ends at the last coordinate; a start that is
        // itself past the end is still caught below.
        used += values[i] < 0 ? 0 : values[i];
    }
    return within(used, available) &&
           count(_vertices, used - start, JmSceneBounds::kVertices, "vertices");
}

bool Walk::property(SoNode* node, InEffect& state)
{
    // Each such node replaces the count in effect rather than adding to it, so only the latest one
    // before a shape matters.
    if (node->isOfType(SoCoordinate3::getClassTypeId()))
        state.coordinates = static_cast<SoCoordinate3*>(node)->point.getNum();
    else if (node->isOfType(SoCoordinate4::getClassTypeId()))
        state.coordinates = static_cast<SoCoordinate4*>(node)->point.getNum();
    else if (node->isOfType(SoNormal::getClassTypeId()))
        state.normals = static_cast<SoNormal*>(node)->vector.getNum();
    else if (node->isOfType(SoTextureCoordinate2::getClassTypeId()))
        state.textureCoordinates = static_cast<SoTextureCoordinate2*>(node)->point.getNum();
    else if (node->isOfType(SoFont::getClassTypeId())) {
        const char* name = static_cast<SoFont*>(node)->name.getValue().getString();
        if (strchr(name, '/') || strstr(name, ".."))
            return refuse(std::string("the font name \"") + name + "\" leads out of the fonts");
    } else if (node->isOfType(SoTexture2::getClassTypeId())) {
        SbVec2s size;
        int channels = 0;
        static_cast<SoTexture2*>(node)->image.getValue(size, channels);
        return JmScenePictureFits(size[0], size[1], channels, _reason);
    }
    return true;
}

bool Walk::shape(SoNode* node, const InEffect& inherited)
{
    if (!node->isOfType(SoShape::getClassTypeId()))
        return true;
    if (!count(_shapes, 1, JmSceneBounds::kShapes, "shapes"))
        return false;
    // A copy, because a shape's own vertex property holds for that shape alone and must not reach
    // the nodes after it.
    InEffect state = inherited;
    if (node->isOfType(SoVertexShape::getClassTypeId())) {
        SoNode* own = static_cast<SoVertexShape*>(node)->vertexProperty.getValue();
        if (own && own->isOfType(SoVertexProperty::getClassTypeId())) {
            auto* property = static_cast<SoVertexProperty*>(own);
            // An empty field of the property leaves the inherited count in force.
            if (property->vertex.getNum() > 0)
                state.coordinates = property->vertex.getNum();
            if (property->normal.getNum() > 0)
                state.normals = property->normal.getNum();
            if (property->texCoord.getNum() > 0)
                state.textureCoordinates = property->texCoord.getNum();
        }
    }
    if (node->isOfType(SoIndexedShape::getClassTypeId())) {
        auto* indexed = static_cast<SoIndexedShape*>(node);
        // The vertex total takes the length of the index list, end markers included: a triangle
        // written 0, 1, 2, -1 counts as 4.
        return indices(indexed->coordIndex, state.coordinates, "coordinate") &&
               count(_vertices, indexed->coordIndex.getNum(), JmSceneBounds::kVertices,
                     "vertices") &&
               (state.normals == 0 || indices(indexed->normalIndex, state.normals, "normal")) &&
               (state.textureCoordinates == 0 ||
                indices(indexed->textureCoordIndex, state.textureCoordinates,
                        "texture coordinate"));
    }
    long start = 0;
    if (node->isOfType(SoNonIndexedShape::getClassTypeId())) {
        start = static_cast<SoNonIndexedShape*>(node)->startIndex.getValue();
        // Without this a negative start would lower the sum and pass: -5 with 10 points gives 5,
        // yet the first points would lie before the array.
        if (start < 0)
            return refuse("a shape starts at coordinate " + std::to_string(start));
    }
    if (node->isOfType(SoFaceSet::getClassTypeId()))
        return runs(static_cast<SoFaceSet*>(node)->numVertices, start, state.coordinates);
    if (node->isOfType(SoLineSet::getClassTypeId()))
        return runs(static_cast<SoLineSet*>(node)->numVertices, start, state.coordinates);
    if (node->isOfType(SoTriangleStripSet::getClassTypeId()))
        return runs(static_cast<SoTriangleStripSet*>(node)->numVertices, start, state.coordinates);
    if (node->isOfType(SoPointSet::getClassTypeId())) {
        long points = static_cast<SoPointSet*>(node)->numPoints.getValue();
        return counted(points) && within(start + (points < 0 ? 0 : points), state.coordinates);
    }
    if (node->isOfType(SoQuadMesh::getClassTypeId())) {
        auto* mesh = static_cast<SoQuadMesh*>(node);
        long rows = mesh->verticesPerColumn.getValue(), columns = mesh->verticesPerRow.getValue();
        // Tested before multiplying, since two negative sides would give a positive product: -2 by
        // -3 would look like 6 vertices.
        if (rows < 0 || columns < 0)
            return refuse("a mesh of " + std::to_string(rows) + " by " + std::to_string(columns) +
                          " vertices");
        return within(start + rows * columns, state.coordinates) &&
               count(_vertices, rows * columns, JmSceneBounds::kVertices, "vertices");
    }
    if (node->isOfType(SoNurbsCurve::getClassTypeId())) {
        long points = static_cast<SoNurbsCurve*>(node)->numControlPoints.getValue();
        return counted(points) && within(points, state.coordinates);
    }
    if (node->isOfType(SoNurbsSurface::getClassTypeId())) {
        auto* surface = static_cast<SoNurbsSurface*>(node);
        long u = surface->numUControlPoints.getValue(), v = surface->numVControlPoints.getValue();
        return counted(u) && counted(v) && within(u * v, state.coordinates);
    }
    // The indexed NURBS shapes are not of the indexed shape type handled above, so their lists are
    // checked here.
    if (node->isOfType(SoIndexedNurbsCurve::getClassTypeId()))
        return indices(static_cast<SoIndexedNurbsCurve*>(node)->coordIndex, state.coordinates,
                       "coordinate");
    if (node->isOfType(SoIndexedNurbsSurface::getClassTypeId()))
        return indices(static_cast<SoIndexedNurbsSurface*>(node)->coordIndex, state.coordinates,
                       "coordinate");
    return true;
}

// Takes the state by reference so that what a node sets reaches its later siblings. The root is at
// depth 0 and must not be null.
bool Walk::node(SoNode* node, int depth, InEffect& state)
{
    // Tested before going deeper, so the recursion itself stays bounded, even for a group that
    // contains itself.
    if (depth > JmSceneBounds::kDepth)
        return refuse("its parts are nested more than " + std::to_string(JmSceneBounds::kDepth) +
                      " deep");
    if (!count(_nodes, 1, JmSceneBounds::kNodes, "nodes") || !property(node, state) ||
        !shape(node, state))
        return false;
    SoChildList* children = node->getChildren();
    if (!children)
        return true;
    // A separator keeps what its parts set to them; other groups pass it on.
    InEffect kept = state;
    // With 8 coordinates in effect, a SoCoordinate3 of 3 points inside a separator leaves 8 for
    // the shapes after it; inside another group it leaves 3.
    InEffect& inside = node->isOfType(SoSeparator::getClassTypeId()) ? kept : state;
    for (int i = 0; i < children->getLength(); i++)
        if (!this->node((*children)[i], depth + 1, inside))
            return false;
    return true;
}

} // namespace

bool JmScenePictureFits(long width, long height, long channels, std::string& reason)
{
    std::string picture = "a picture in it of " + std::to_string(width) + " by " +
                          std::to_string(height) + " pixels and " + std::to_string(channels) +
                          " channels";
    // Signs are settled before the product is taken, as -8 by -8 would otherwise pass for 64
    // pixels. A picture of 4096 by 4096 is just at the bound, and 4097 by 4096 is refused.
    if (width < 0 || height < 0 || channels < 0 || channels > 4)
        reason = picture + " has no size a picture may have";
    else if (width * height > JmSceneBounds::kTexturePixels)
        reason = picture + " is larger than a texture may be";
    else
        return true;
    return false;
}

bool JmSceneCheck(SoNode* root, std::string& reason)
{
    // The walk starts from the toolkit's defaults, so a shape with no coordinates before it may
    // use index 0 only.
    InEffect state;
    return Walk(reason).node(root, 0, state);
}
