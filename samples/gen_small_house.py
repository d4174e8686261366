#!/usr/bin/env python3
"""Writes samples/small-house.ifc: a small two-storey IFC4 house in metres with what a take-off
meets in exporters' files, one instance per line, each part under a comment:

- bodies (extruded profiles) on every wall, slab, door, window, stair flight, column and space;
- door and window openings in walls and a stair opening in the upper floor slab, each voiding
  its element, doors and windows filling theirs;
- wall, door and window types; layered materials on walls and slabs (a layer set on the type, its
  usage on each occurrence), a single material on the column;
- a stair aggregating its two flights;
- Pset_WallCommon, a classification reference, and base quantities on some walls and spaces only,
  so that the geometry fills the others.

The head comment of the file holds the values worked out by hand from the sizes below. GlobalIds
are derived from each object's key, so the file comes out the same on every run.

Run: python3 samples/gen_small_house.py [output file, samples/small-house.ifc by default]
"""
import hashlib
import sys
from pathlib import Path

OUT = Path(__file__).resolve().parent / "small-house.ifc"

HAND_VALUES = """\
/* A small house written for the Quantity Takeoff project: two storeys (ground floor at 0.0 m,
   upper floor at 3.0 m), outside 8.5 x 6.5 m, in metres, square metres and cubic metres.
   Walls stand 2.8 m on their storey, slabs are 0.2 m (0.16 concrete, 0.04 screed); exterior walls
   are 0.25 m (0.10 insulation, 0.135 block, 0.015 plaster), interior walls 0.12 m (plaster 0.01,
   brick 0.10, plaster 0.01). Only W-03, W-11 and the spaces 0.01 and 1.01 carry base quantities;
   everything else is measured on its body. Hand-computed values:
   W-01 ground south wall 8.5 x 0.25 x 2.8 with a door opening 1.0 x 2.1 and a window opening
     1.2 x 1.2: side area 23.8 gross, 20.26 net; volume 5.95 gross, 5.065 net;
   W-05 ground interior wall 6.0 x 0.12 x 2.8 with a door opening 0.9 x 2.0: side area 16.8
     gross, 15 net; volume 2.016 gross, 1.8 net;
   W-11 upper south wall 8.5 x 0.25 x 2.8 with a window opening 1.2 x 1.2: side area 23.8 gross,
     22.36 net; volume 5.95 gross, 5.59 net (its base quantities say the same);
   W-02, W-04, W-12, W-14 (east and west, between the long walls) 6.0 x 0.25 x 2.8: 16.8 m2, 4.2 m3;
   W-03, W-13 (north) 8.5 x 0.25 x 2.8: 23.8 m2, 5.95 m3; W-15 upper partition 6.0 x 0.12 x 2.8:
     16.8 m2, 2.016 m3;
   S-00 ground slab and S-02 roof 8.5 x 6.5 x 0.2: area 55.25, perimeter 30, volume 11.05;
   S-01 upper floor slab, the same with a stair opening 1.0 x 2.5: area 55.25 gross, 52.75 net;
     volume 11.05 gross, 10.55 net;
   ST-01 stair of two flights ST-01.1 and ST-01.2, each 8 risers of 0.1875 and 8 goings of 0.25,
     1.0 wide, its underside 0.375 below the pitch line: section 8 x 0.25 x 0.1875 / 2 + 2 x 0.375
     - 0.5 x 0.375 / 2 = 0.84375 m2, volume 0.84375 m3 per flight;
   C-01 porch column, I 200 x 200 (web 6.5 mm, flanges 10 mm, no fillets), 2.8 m: section
     0.00517 m2, volume 0.014476 m3, outer surface 1.187 x 2.8 = 3.3236 m2;
   D-01 front door 1.0 x 2.1: 2.1 m2; D-02 inner door 0.9 x 2.0: 1.8 m2; F-01, F-02 windows
     1.2 x 1.2: 1.44 m2;
   spaces 2.8 high: 0.01 Living 4.0 x 6.0: 24 m2, perimeter 20, 67.2 m3; 0.02 Kitchen 3.88 x 6.0:
     23.28 m2, perimeter 19.76, 65.184 m3; 1.01 Bedroom 5.0 x 6.0: 30 m2, perimeter 22, 84 m3;
     1.02 Bathroom 2.88 x 6.0: 17.28 m2, perimeter 17.76, 48.384 m3. */"""

# The IFC GlobalId alphabet: 128 bits in 22 characters of 6 bits (the first holds 2).
ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$"


def global_id(key):
    number = int.from_bytes(hashlib.md5(key.encode()).digest(), "big")
    return "".join(ALPHABET[(number >> (6 * (21 - i))) & 63] for i in range(22))


def real(value):
    text = f"{value:.10g}"
    return text if any(c in text for c in ".eE") else text + "."


def ref(number):
    return f"#{number}"


def refs(numbers):
    return "(" + ",".join(ref(n) for n in numbers) + ")"


class Writer:
    """Numbers instances in order, from a round number per part, and shares points, directions
    and axis placements, so that each is written once."""

    def __init__(self):
        self.lines = []
        self.next = 1
        self.shared = {}

    def part(self, start, comment):
        """Begins a part at #start, or at the next multiple of ten when start is None."""
        start = start if start is not None else -(-self.next // 10) * 10
        assert start >= self.next, f"part #{start} overlaps #{self.next - 1}"
        self.next = start
        self.lines.append(f"/* {comment} */")

    def add(self, text):
        number = self.next
        self.next += 1
        self.lines.append(f"#{number}={text};")
        return number

    def once(self, text):
        if text not in self.shared:
            self.shared[text] = self.add(text)
        return self.shared[text]

    def point(self, *xyz):
        return self.once("IFCCARTESIANPOINT((" + ",".join(real(c) for c in xyz) + "))")

    def direction(self, *xyz):
        return self.once("IFCDIRECTION((" + ",".join(real(c) for c in xyz) + "))")

    def placement(self, x, y, z, axis=None, ref_direction=None):
        a = ref(self.direction(*axis)) if axis else "$"
        r = ref(self.direction(*ref_direction)) if ref_direction else "$"
        return self.once(f"IFCAXIS2PLACEMENT3D({ref(self.point(x, y, z))},{a},{r})")

    def local(self, relative_to, x, y, z, axis=None, ref_direction=None):
        return self.add(f"IFCLOCALPLACEMENT({ref(relative_to)},{ref(self.placement(x, y, z, axis, ref_direction))})")

    def rectangle(self, x_dim, y_dim, cx, cy, name="$"):
        position = self.once(f"IFCAXIS2PLACEMENT2D({ref(self.point(cx, cy))},$)")
        return self.add(f"IFCRECTANGLEPROFILEDEF(.AREA.,{name},{ref(position)},{real(x_dim)},{real(y_dim)})")

    def body(self, profile, depth, position=None, kind="SweptSolid"):
        """A product shape of one extrusion of `profile` along the z of `position`."""
        position = position or self.placement(0, 0, 0)
        solid = self.add(f"IFCEXTRUDEDAREASOLID({ref(profile)},{ref(position)},{ref(self.direction(0, 0, 1))},{real(depth)})")
        representation = self.add(f"IFCSHAPEREPRESENTATION({ref(BODY)},'Body','{kind}',({ref(solid)}))")
        return self.add(f"IFCPRODUCTDEFINITIONSHAPE($,$,({ref(representation)}))")

    def rel(self, entity, key, *attributes):
        return self.add(f"{entity}('{global_id(key)}',#5,$,$," + ",".join(attributes) + ")")


BODY = 25  # the body subcontext


def write_head(w):
    w.part(1, "Who made it, units, the 3D context")
    w.add("IFCPERSON($,'Doe','Jane',$,$,$,$,$)")
    w.add("IFCORGANIZATION($,'Quantity Takeoff',$,$,$)")
    w.add("IFCPERSONANDORGANIZATION(#1,#2,$)")
    w.add("IFCAPPLICATION(#2,'0.1','Quantity Takeoff sample','QTO')")
    w.add("IFCOWNERHISTORY(#3,#4,$,.ADDED.,1767607200,$,$,1767607200)")
    w.next = 10
    units = [w.add("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)"), w.add("IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.)"),
             w.add("IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.)"), w.add("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)")]
    w.add(f"IFCUNITASSIGNMENT({refs(units)})")
    w.next = 20
    origin = w.placement(0, 0, 0, (0, 0, 1), (1, 0, 0))
    w.add(f"IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,{ref(origin)},$)")
    assert w.next == BODY
    w.add("IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#24,$,.MODEL_VIEW.,$)")


def write_structure(w):
    w.part(30, "Spatial structure: project, site, building, two storeys")
    w.add(f"IFCPROJECT('{global_id('project')}',#5,'Small House','Sample model of the Quantity Takeoff project',$,$,$,(#24),#14)")
    site_place = w.add(f"IFCLOCALPLACEMENT($,{ref(w.placement(0, 0, 0))})")
    building_place = w.local(site_place, 0, 0, 0)
    ground_place = w.local(building_place, 0, 0, 0)
    upper_place = w.local(building_place, 0, 0, 3.0)
    w.next = 50
    site = w.add(f"IFCSITE('{global_id('site')}',#5,'Site',$,$,{ref(site_place)},$,$,.ELEMENT.,$,$,$,$,$)")
    building = w.add(f"IFCBUILDING('{global_id('building')}',#5,'Small House',$,$,{ref(building_place)},$,$,.ELEMENT.,$,$,$)")
    ground = w.add(f"IFCBUILDINGSTOREY('{global_id('ground')}',#5,'Ground floor',$,$,{ref(ground_place)},$,$,.ELEMENT.,0.)")
    upper = w.add(f"IFCBUILDINGSTOREY('{global_id('upper')}',#5,'Upper floor',$,$,{ref(upper_place)},$,$,.ELEMENT.,3.)")
    w.rel("IFCRELAGGREGATES", "project-site", "#30", refs([site]))
    w.rel("IFCRELAGGREGATES", "site-building", ref(site), refs([building]))
    w.rel("IFCRELAGGREGATES", "building-storeys", ref(building), refs([ground, upper]))
    return {"ground": (ground, ground_place), "upper": (upper, upper_place)}


def write_materials(w):
    w.part(70, "Materials: the layer sets of the wall and slab types, the column's steel")
    m = {name: w.add(f"IFCMATERIAL('{name}',$,'{category}')") for name, category in [
        ("Gypsum plaster", "Plaster"), ("Concrete block", "Masonry"), ("Mineral wool", "Insulation"),
        ("Clay brick", "Masonry"), ("Concrete C25/30", "Concrete"), ("Cement screed", "Screed"),
        ("Steel S235", "Steel")]}

    def layer_set(name, layers):
        numbers = [w.add(f"IFCMATERIALLAYER({ref(m[material])},{real(thickness)},.F.,'{material}',$,$,$)")
                   for material, thickness in layers]
        return w.add(f"IFCMATERIALLAYERSET({refs(numbers)},'{name}',$)")

    sets = {
        "exterior": layer_set("Exterior wall 250", [("Mineral wool", 0.10), ("Concrete block", 0.135),
                                                    ("Gypsum plaster", 0.015)]),
        "interior": layer_set("Partition 120", [("Gypsum plaster", 0.01), ("Clay brick", 0.10),
                                                ("Gypsum plaster", 0.01)]),
        "slab": layer_set("Slab 200", [("Concrete C25/30", 0.16), ("Cement screed", 0.04)]),
    }
    # The walls' reference line is their axis; the layers run from the face on its right (outside,
    # for the exterior walls) to the left, the slabs' from their underside up.
    usages = {
        "exterior": w.add(f"IFCMATERIALLAYERSETUSAGE({ref(sets['exterior'])},.AXIS2.,.POSITIVE.,-0.125,$)"),
        "interior": w.add(f"IFCMATERIALLAYERSETUSAGE({ref(sets['interior'])},.AXIS2.,.POSITIVE.,-0.06,$)"),
        "slab": w.add(f"IFCMATERIALLAYERSETUSAGE({ref(sets['slab'])},.AXIS3.,.POSITIVE.,0.,$)"),
    }
    return sets, usages, m["Steel S235"]


def write_types(w):
    w.part(100, "Types of walls, doors and windows")
    return {
        "exterior": w.add(f"IFCWALLTYPE('{global_id('type exterior wall')}',#5,'Exterior wall 250',$,$,$,$,'WT-250',$,.STANDARD.)"),
        "interior": w.add(f"IFCWALLTYPE('{global_id('type partition')}',#5,'Partition 120',$,$,$,$,'WT-120',$,.PARTITIONING.)"),
        "front door": w.add(f"IFCDOORTYPE('{global_id('type front door')}',#5,'Front door 1010',$,$,$,$,'DT-1',$,.DOOR.,.SINGLE_SWING_LEFT.,.F.,$)"),
        "inner door": w.add(f"IFCDOORTYPE('{global_id('type inner door')}',#5,'Inner door 885',$,$,$,$,'DT-2',$,.DOOR.,.SINGLE_SWING_RIGHT.,.F.,$)"),
        "window": w.add(f"IFCWINDOWTYPE('{global_id('type window')}',#5,'Window 1200',$,$,$,$,'WT-1',$,.WINDOW.,.DOUBLE_PANEL_VERTICAL.,.F.,$)"),
    }


# Walls: tag, name, storey, type, start (x, y), direction along the wall, length, thickness,
# openings as (kind, tag, name, distance from the start, sill, width, height). The exterior walls
# run anticlockwise round the house, so that the inside is on the left of each (its local +y) and
# one layer set usage fits them all.
WALLS = [
    ("W-01", "Ground south wall", "ground", "exterior", (0.0, 0.125), (1, 0), 8.5, 0.25,
     [("door", "D-01", "Front door", 1.0, 0.0, 1.0, 2.1), ("window", "F-01", "Kitchen window", 5.5, 0.9, 1.2, 1.2)]),
    ("W-02", "Ground east wall", "ground", "exterior", (8.375, 0.25), (0, 1), 6.0, 0.25, []),
    ("W-03", "Ground north wall", "ground", "exterior", (8.5, 6.375), (-1, 0), 8.5, 0.25, []),
    ("W-04", "Ground west wall", "ground", "exterior", (0.125, 6.25), (0, -1), 6.0, 0.25, []),
    ("W-05", "Ground partition", "ground", "interior", (4.31, 0.25), (0, 1), 6.0, 0.12,
     [("door", "D-02", "Kitchen door", 0.5, 0.0, 0.9, 2.0)]),
    ("W-11", "Upper south wall", "upper", "exterior", (0.0, 0.125), (1, 0), 8.5, 0.25,
     [("window", "F-02", "Bedroom window", 2.0, 0.9, 1.2, 1.2)]),
    ("W-12", "Upper east wall", "upper", "exterior", (8.375, 0.25), (0, 1), 6.0, 0.25, []),
    ("W-13", "Upper north wall", "upper", "exterior", (8.5, 6.375), (-1, 0), 8.5, 0.25, []),
    ("W-14", "Upper west wall", "upper", "exterior", (0.125, 6.25), (0, -1), 6.0, 0.25, []),
    ("W-15", "Upper partition", "upper", "interior", (5.31, 0.25), (0, 1), 6.0, 0.12, []),
]
WALL_HEIGHT = 2.8

# Base quantities the file states: W-03 (no openings) and W-11 (with its window), as exporters
# write them.
WALL_QUANTITIES = {
    "W-03": [("Length", 8.5), ("Width", 0.25), ("Height", 2.8), ("GrossSideArea", 23.8), ("NetSideArea", 23.8),
             ("GrossVolume", 5.95), ("NetVolume", 5.95)],
    "W-11": [("Length", 8.5), ("Width", 0.25), ("Height", 2.8), ("GrossSideArea", 23.8), ("NetSideArea", 22.36),
             ("GrossVolume", 5.95), ("NetVolume", 5.59)],
}


def write_walls(w, storeys, types):
    """The walls, their openings and what fills them; returns the products by storey and the
    walls, doors and windows by type."""
    contained = {"ground": [], "upper": []}
    typed = {key: [] for key in types}
    walls = {}
    w.next = 200
    for tag, name, storey, kind, (x, y), (dx, dy), length, thickness, openings in WALLS:
        w.part(None, f"{tag} {name}: {length} x {thickness} x {WALL_HEIGHT}"
               + "".join(f", a {o[0]} opening {o[5]} x {o[6]} at {o[3]}" for o in openings))
        place = w.local(storeys[storey][1], x, y, 0, (0, 0, 1), (dx, dy, 0))
        shape = w.body(w.rectangle(length, thickness, length / 2, 0), WALL_HEIGHT)
        wall = w.add(f"IFCWALL('{global_id(tag)}',#5,'{name}',$,$,{ref(place)},{ref(shape)},'{tag}',"
                     + (".STANDARD.)" if kind == "exterior" else ".PARTITIONING.)"))
        walls[tag] = wall
        contained[storey].append(wall)
        typed[kind].append(wall)
        for what, fill_tag, fill_name, at, sill, width, height in openings:
            # The opening is a prism through the wall, deeper than the wall is thick; its profile
            # stands in the wall's plane.
            depth = thickness + 0.1
            opening_place = w.local(place, 0, 0, 0)
            position = w.placement(at + width / 2, -depth / 2, sill + height / 2, (0, 1, 0), (1, 0, 0))
            opening_shape = w.body(w.rectangle(width, height, 0, 0), depth, position)
            opening = w.add(f"IFCOPENINGELEMENT('{global_id(fill_tag + ' opening')}',#5,'{fill_name} opening',$,$,"
                            f"{ref(opening_place)},{ref(opening_shape)},$,.OPENING.)")
            w.rel("IFCRELVOIDSELEMENT", fill_tag + " voids", ref(wall), ref(opening))
            # The door or window: a leaf or frame, thinner than the wall, in the opening.
            leaf = 0.06 if what == "door" else 0.08
            fill_place = w.local(place, at, 0, sill)
            fill_shape = w.body(w.rectangle(width, leaf, width / 2, 0), height)
            if what == "door":
                operation = ".SINGLE_SWING_LEFT." if fill_tag == "D-01" else ".SINGLE_SWING_RIGHT."
                fill = w.add(f"IFCDOOR('{global_id(fill_tag)}',#5,'{fill_name}',$,$,{ref(fill_place)},{ref(fill_shape)},"
                             f"'{fill_tag}',{real(height)},{real(width)},.DOOR.,{operation},$)")
                typed["front door" if fill_tag == "D-01" else "inner door"].append(fill)
            else:
                fill = w.add(f"IFCWINDOW('{global_id(fill_tag)}',#5,'{fill_name}',$,$,{ref(fill_place)},{ref(fill_shape)},"
                             f"'{fill_tag}',{real(height)},{real(width)},.WINDOW.,.DOUBLE_PANEL_VERTICAL.,$)")
                typed["window"].append(fill)
            w.rel("IFCRELFILLSELEMENT", fill_tag + " fills", ref(opening), ref(fill))
            contained[storey].append(fill)
    return contained, typed, walls


# Slabs: tag, name, storey, predefined type, z of the underside on its storey, stair opening.
SLABS = [
    ("S-00", "Ground slab", "ground", ".BASESLAB.", -0.2, None),
    ("S-01", "Upper floor slab", "upper", ".FLOOR.", -0.2, (1.0, 2.5, 0.75, 4.75)),
    ("S-02", "Roof slab", "upper", ".ROOF.", 2.8, None),
]


def write_slabs(w, storeys, contained):
    slabs = []
    w.next = 500
    for tag, name, storey, predefined, z, opening in SLABS:
        w.part(None, f"{tag} {name}: 8.5 x 6.5 x 0.2"
               + (f", a stair opening {opening[0]} x {opening[1]}" if opening else ""))
        place = w.local(storeys[storey][1], 0, 0, z)
        shape = w.body(w.rectangle(8.5, 6.5, 4.25, 3.25), 0.2)
        slab = w.add(f"IFCSLAB('{global_id(tag)}',#5,'{name}',$,$,{ref(place)},{ref(shape)},'{tag}',{predefined})")
        slabs.append(slab)
        contained[storey].append(slab)
        if opening:
            width, length, cx, cy = opening
            opening_place = w.local(place, 0, 0, 0)
            opening_shape = w.body(w.rectangle(width, length, cx, cy), 0.4, w.placement(0, 0, -0.1))
            hole = w.add(f"IFCOPENINGELEMENT('{global_id(tag + ' opening')}',#5,'Stair opening',$,$,"
                         f"{ref(opening_place)},{ref(opening_shape)},$,.OPENING.)")
            w.rel("IFCRELVOIDSELEMENT", tag + " voids", ref(slab), ref(hole))
    return slabs


def write_stair(w, storeys, contained):
    w.part(600, "ST-01 stair along the west wall of the living room, 16 risers of 0.1875 in two flights")
    place = w.local(storeys["ground"][1], 0.25, 2.0, 0)
    stair = w.add(f"IFCSTAIR('{global_id('ST-01')}',#5,'Stair',$,$,{ref(place)},$,'ST-01',.STRAIGHT_RUN_STAIR.)")
    contained["ground"].append(stair)
    # A flight's side section: the steps above its pitch line, the underside parallel to it 0.375
    # (two risers) lower, cut off at the floor it starts from; extruded across its 1.0 width.
    risers, rise, going, waist = 8, 0.1875, 0.25, 0.375
    outline = [(0.0, 0.0)]
    for k in range(risers):
        outline += [(k * going, (k + 1) * rise), ((k + 1) * going, (k + 1) * rise)]
    outline += [(risers * going, risers * rise - waist), (waist * going / rise, 0.0), (0.0, 0.0)]
    polyline = w.add("IFCPOLYLINE(" + refs(w.point(u, z) for u, z in outline) + ")")
    profile = w.add(f"IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,'Flight section',{ref(polyline)})")
    flights = []
    for number, (y, z) in enumerate([(0.0, 0.0), (risers * going, risers * rise)], start=1):
        tag = f"ST-01.{number}"
        flight_place = w.local(place, 0, y, z)
        # Profile x runs up the stair (+y), profile y up (+z); the extrusion goes across (+x).
        shape = w.body(profile, 1.0, w.placement(0, 0, 0, (1, 0, 0), (0, 1, 0)))
        flights.append(w.add(f"IFCSTAIRFLIGHT('{global_id(tag)}',#5,'Flight {number}',$,$,{ref(flight_place)},"
                             f"{ref(shape)},'{tag}',{risers},{risers},{real(rise)},{real(going)},.STRAIGHT.)"))
    w.rel("IFCRELAGGREGATES", "stair flights", ref(stair), refs(flights))


def write_column(w, storeys, contained, steel):
    w.part(650, "C-01 porch column in front of the door, steel I 200 x 200, 2.8 m")
    place = w.local(storeys["ground"][1], 1.5, -1.2, 0)
    profile = w.add(f"IFCISHAPEPROFILEDEF(.AREA.,'I 200 x 200',{ref(w.once('IFCAXIS2PLACEMENT2D(' + ref(w.point(0., 0.)) + ',$)'))},"
                    "0.2,0.2,0.0065,0.01,$,$,$)")
    shape = w.body(profile, 2.8)
    column = w.add(f"IFCCOLUMN('{global_id('C-01')}',#5,'Porch column',$,$,{ref(place)},{ref(shape)},'C-01',.COLUMN.)")
    contained["ground"].append(column)
    w.rel("IFCRELASSOCIATESMATERIAL", "column steel", refs([column]), ref(steel))


# Spaces: number, long name, storey, corner (x, y), size, whether the file states its quantities.
SPACES = [
    ("0.01", "Living room", "ground", (0.25, 0.25), (4.0, 6.0), True),
    ("0.02", "Kitchen", "ground", (4.37, 0.25), (3.88, 6.0), False),
    ("1.01", "Bedroom", "upper", (0.25, 0.25), (5.0, 6.0), True),
    ("1.02", "Bathroom", "upper", (5.37, 0.25), (2.88, 6.0), False),
]


def write_spaces(w, storeys):
    w.part(700, "Spaces, each a footprint extruded 2.8 m, aggregated by their storey")
    by_storey = {"ground": [], "upper": []}
    stated = {}
    for number, long_name, storey, (x, y), (dx, dy), with_quantities in SPACES:
        place = w.local(storeys[storey][1], x, y, 0)
        shape = w.body(w.rectangle(dx, dy, dx / 2, dy / 2), WALL_HEIGHT)
        space = w.add(f"IFCSPACE('{global_id('space ' + number)}',#5,'{number}',$,$,{ref(place)},{ref(shape)},"
                      f"'{long_name}',.ELEMENT.,.INTERNAL.,$)")
        by_storey[storey].append(space)
        if with_quantities:
            stated[space] = (dx * dy, 2 * (dx + dy), dx * dy * WALL_HEIGHT)
    for storey, spaces in by_storey.items():
        w.rel("IFCRELAGGREGATES", storey + " spaces", ref(storeys[storey][0]), refs(spaces))
    return stated


def write_relations(w, storeys, contained, typed, types, sets, usages, slabs):
    w.part(800, "What each storey contains, the types and materials of the occurrences")
    for storey, products in contained.items():
        w.rel("IFCRELCONTAINEDINSPATIALSTRUCTURE", storey + " contains", refs(products), ref(storeys[storey][0]))
    for key, occurrences in typed.items():
        w.rel("IFCRELDEFINESBYTYPE", key + " type", refs(occurrences), ref(types[key]))
    for kind in ("exterior", "interior"):
        w.rel("IFCRELASSOCIATESMATERIAL", kind + " type set", refs([types[kind]]), ref(sets[kind]))
        w.rel("IFCRELASSOCIATESMATERIAL", kind + " usage", refs(typed[kind]), ref(usages[kind]))
    w.rel("IFCRELASSOCIATESMATERIAL", "slab usage", refs(slabs), ref(usages["slab"]))


def write_properties(w, typed, walls, stated_spaces):
    w.part(850, "Wall properties and classification")
    for kind, external, bearing, fire in [("exterior", ".T.", ".T.", "REI 90"), ("interior", ".F.", ".F.", "EI 30")]:
        values = [w.add(f"IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN({external}),$)"),
                  w.add(f"IFCPROPERTYSINGLEVALUE('LoadBearing',$,IFCBOOLEAN({bearing}),$)"),
                  w.add(f"IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('{fire}'),$)")]
        pset = w.add(f"IFCPROPERTYSET('{global_id(kind + ' pset')}',#5,'Pset_WallCommon',$,{refs(values)})")
        w.rel("IFCRELDEFINESBYPROPERTIES", kind + " pset rel", refs(typed[kind]), ref(pset))
    source = w.add("IFCCLASSIFICATION('CSI','II',$,'Uniformat',$,$,$)")
    for kind, code, name in [("exterior", "B2010", "Exterior Walls"), ("interior", "C1010", "Partitions")]:
        reference = w.add(f"IFCCLASSIFICATIONREFERENCE($,'{code}','{name}',{ref(source)},$,$)")
        w.add(f"IFCRELASSOCIATESCLASSIFICATION('{global_id(kind + ' classification')}',#5,'Uniformat',$,"
              f"{refs(typed[kind])},{ref(reference)})")

    w.part(900, "Base quantities: two walls and two spaces state theirs, the geometry gives the rest")
    kinds = {"Length": "LENGTH", "Width": "LENGTH", "Height": "LENGTH", "GrossPerimeter": "LENGTH"}
    for tag, quantities in WALL_QUANTITIES.items():
        numbers = [w.add(f"IFCQUANTITY{kinds.get(name, 'AREA' if 'Area' in name else 'VOLUME')}('{name}',$,$,{real(value)},$)")
                   for name, value in quantities]
        qto = w.add(f"IFCELEMENTQUANTITY('{global_id(tag + ' qto')}',#5,'Qto_WallBaseQuantities',$,$,{refs(numbers)})")
        w.rel("IFCRELDEFINESBYPROPERTIES", tag + " qto rel", refs([walls[tag]]), ref(qto))
    for space, (area, perimeter, volume) in stated_spaces.items():
        numbers = [w.add(f"IFCQUANTITYLENGTH('Height',$,$,{real(WALL_HEIGHT)},$)"),
                   w.add(f"IFCQUANTITYAREA('GrossFloorArea',$,$,{real(area)},$)"),
                   w.add(f"IFCQUANTITYAREA('NetFloorArea',$,$,{real(area)},$)"),
                   w.add(f"IFCQUANTITYLENGTH('GrossPerimeter',$,$,{real(perimeter)},$)"),
                   w.add(f"IFCQUANTITYVOLUME('GrossVolume',$,$,{real(round(volume, 9))},$)")]
        qto = w.add(f"IFCELEMENTQUANTITY('{global_id(str(space) + ' qto')}',#5,'Qto_SpaceBaseQuantities',$,$,{refs(numbers)})")
        w.rel("IFCRELDEFINESBYPROPERTIES", str(space) + " qto rel", refs([space]), ref(qto))


def main():
    w = Writer()
    write_head(w)
    storeys = write_structure(w)
    sets, usages, steel = write_materials(w)
    types = write_types(w)
    contained, typed, walls = write_walls(w, storeys, types)
    slabs = write_slabs(w, storeys, contained)
    write_stair(w, storeys, contained)
    write_column(w, storeys, contained, steel)
    stated_spaces = write_spaces(w, storeys)
    write_relations(w, storeys, contained, typed, types, sets, usages, slabs)
    write_properties(w, typed, walls, stated_spaces)
    text = "\n".join([
        "ISO-10303-21;",
        "HEADER;",
        "FILE_DESCRIPTION(('ViewDefinition [ReferenceView_V1.2, QuantityTakeOffAddOnView]'),'2;1');",
        "FILE_NAME('small-house.ifc','2027-01-05T10:00:00',('Quantity Takeoff'),('Quantity Takeoff'),"
        "'samples/gen_small_house.py','Quantity Takeoff sample model','');",
        "FILE_SCHEMA(('IFC4'));",
        "ENDSEC;",
        "DATA;",
        HAND_VALUES,
        *w.lines,
        "ENDSEC;",
        "END-ISO-10303-21;",
        "",
    ])
    Path(sys.argv[1] if len(sys.argv) > 1 else OUT).write_text(text)


if __name__ == "__main__":
    main()
