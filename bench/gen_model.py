#!/usr/bin/env python3
"""Writes a synthetic IFC4 model of about SIZE_MB megabytes, for timing the conversion.

  python3 bench/gen_model.py SIZE_MB OUT.ifc [SEED]

The model has the shape of a real export: a header, then DATA with one instance per line (CR LF);
a project, a site and a building; as many storeys as the size asks for, each with spaces, walls,
slabs, doors and windows; type objects, property sets with single values, element quantities with
area, length and volume quantities, the relationships that tie them together, classification
references; and, as in real exports, most of the bytes in geometry of classes the conversion does
not list (points, poly loops, faces, shells, placements). Ids are unique, every reference points
to an instance of the file, and the same size and seed give the same file.
"""
import random
import sys

GUID_CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$"

# Per storey.
SPACES = 24
WALLS = 120
SLABS = 6
DOORS = 30
WINDOWS = 40


class Writer:
    def __init__(self, out, rng):
        self.out = out
        self.rng = rng
        self.next_id = 1
        self.lines = []
        self.size = 0

    def add(self, entity):
        """Appends `#id=ENTITY;` and returns the id."""
        iid = self.next_id
        self.next_id += 1
        line = f"#{iid}={entity};\r\n"
        self.lines.append(line)
        self.size += len(line)
        return iid

    def flush(self):
        self.out.write("".join(self.lines).encode("ascii"))
        self.lines = []

    def guid(self):
        r = self.rng
        return "'" + r.choice("0123") + "".join(r.choice(GUID_CHARS) for _ in range(21)) + "'"


def refs(ids):
    return "(" + ",".join(f"#{i}" for i in ids) + ")"


def number(x):
    """A STEP real: always with a dot, as exporters write them (3. rather than 3)."""
    text = repr(round(float(x), 6))
    if "e" in text:
        mantissa, exponent = text.split("e")
        if "." not in mantissa:
            mantissa += "."
        return f"{mantissa}E{exponent}"
    return text[:-1] if text.endswith(".0") else text


class Model:
    def __init__(self, w, rng):
        self.w = w
        self.rng = rng

    def header(self, name):
        self.w.out.write((
            "ISO-10303-21;\r\n"
            "HEADER;\r\n"
            "FILE_DESCRIPTION(('ViewDefinition [ReferenceView_V1.2, QuantityTakeOffAddOnView]'),'2;1');\r\n"
            f"FILE_NAME('{name}','2026-01-05T10:00:00',('Quantity Takeoff'),('Quantity Takeoff'),"
            "'gen_model.py','Quantity Takeoff synthetic model','');\r\n"
            "FILE_SCHEMA(('IFC4'));\r\n"
            "ENDSEC;\r\n"
            "DATA;\r\n").encode("ascii"))

    def footer(self):
        self.w.flush()
        self.w.out.write(b"ENDSEC;\r\nEND-ISO-10303-21;\r\n")

    def context(self):
        w = self.w
        person = w.add("IFCPERSON($,'Doe','Jane',$,$,$,$,$)")
        org = w.add("IFCORGANIZATION($,'Quantity Takeoff',$,$,$)")
        pao = w.add(f"IFCPERSONANDORGANIZATION(#{person},#{org},$)")
        app = w.add(f"IFCAPPLICATION(#{org},'0.1','gen_model','QTO')")
        self.oh = w.add(f"IFCOWNERHISTORY(#{pao},#{app},$,.ADDED.,1767607200,$,$,1767607200)")
        units = [w.add(f"IFCSIUNIT(*,.{kind}.,$,.{unit}.)") for kind, unit in (
            ("LENGTHUNIT", "METRE"), ("AREAUNIT", "SQUARE_METRE"), ("VOLUMEUNIT", "CUBIC_METRE"),
            ("PLANEANGLEUNIT", "RADIAN"))]
        self.units = w.add(f"IFCUNITASSIGNMENT({refs(units)})")
        origin = w.add("IFCCARTESIANPOINT((0.,0.,0.))")
        self.zdir = w.add("IFCDIRECTION((0.,0.,1.))")
        self.xdir = w.add("IFCDIRECTION((1.,0.,0.))")
        self.world = w.add(f"IFCAXIS2PLACEMENT3D(#{origin},#{self.zdir},#{self.xdir})")
        self.ctx = w.add(f"IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#{self.world},$)")
        self.body = w.add(
            f"IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#{self.ctx},$,.MODEL_VIEW.,$)")
        classification = w.add("IFCCLASSIFICATION('BIM Loket','2005',$,'NL/SfB',$,$,$)")
        self.class_refs = {
            kind: w.add(f"IFCCLASSIFICATIONREFERENCE($,'{code}','{name}',#{classification},$,$)")
            for kind, code, name in (
                ("wall", "21.12", "Buitenwanden, massief"), ("slab", "23.21", "Vloeren (massief)"),
                ("door", "31.22", "Deuren"), ("window", "31.32", "Ramen"),
                ("space", "10.00", "Ruimten"))}
        self.types = {
            "wall": [w.add(f"IFCWALLTYPE({w.guid()},#{self.oh},'Wall {t} mm',$,$,$,$,'WT-{t}',$,.STANDARD.)")
                     for t in (100, 175, 240, 300)],
            "slab": [w.add(f"IFCSLABTYPE({w.guid()},#{self.oh},'Slab {t} mm',$,$,$,$,'ST-{t}',$,.FLOOR.)")
                     for t in (200, 250)],
            "door": [w.add(f"IFCDOORTYPE({w.guid()},#{self.oh},'Door {t}',$,$,$,$,'DT-{t}',$,.DOOR.,"
                           f".SINGLE_SWING_LEFT.,.T.,$)") for t in (880, 1010)],
            "window": [w.add(f"IFCWINDOWTYPE({w.guid()},#{self.oh},'Window {t}',$,$,$,$,'WT-{t}',$,"
                             f".WINDOW.,.SINGLE_PANEL.,.T.,$)") for t in (1000, 1250)],
        }
        self.project = w.add(f"IFCPROJECT({w.guid()},#{self.oh},'Synthetic project',$,$,"
                             f"'Generated model',$,(#{self.ctx}),#{self.units})")
        self.site_place = w.add(f"IFCLOCALPLACEMENT($,#{self.world})")
        self.site = w.add(f"IFCSITE({w.guid()},#{self.oh},'Site',$,$,#{self.site_place},$,$,.ELEMENT.,"
                          "(52,22,0,0),(4,53,0,0),0.,$,$)")
        self.building_place = w.add(f"IFCLOCALPLACEMENT(#{self.site_place},#{self.world})")
        self.building = w.add(f"IFCBUILDING({w.guid()},#{self.oh},'Building',$,$,#{self.building_place},"
                              "$,$,.ELEMENT.,$,$,$)")
        w.add(f"IFCRELAGGREGATES({w.guid()},#{self.oh},$,$,#{self.project},(#{self.site}))")
        w.add(f"IFCRELAGGREGATES({w.guid()},#{self.oh},$,$,#{self.site},(#{self.building}))")

    def placement(self, parent, x, y, z):
        w = self.w
        point = w.add(f"IFCCARTESIANPOINT(({number(x)},{number(y)},{number(z)}))")
        axis = w.add(f"IFCAXIS2PLACEMENT3D(#{point},#{self.zdir},#{self.xdir})")
        return w.add(f"IFCLOCALPLACEMENT(#{parent},#{axis})")

    def brep(self, sides, dx, dy, dz):
        """A closed prism of `sides` sides as a faceted brep: most of a real export's bytes."""
        w, rng = self.w, self.rng
        bottom, top = [], []
        for k in range(sides):
            x = dx * (0.5 + 0.5 * rng.random())
            y = dy * (0.5 + 0.5 * rng.random())
            bottom.append(w.add(f"IFCCARTESIANPOINT(({number(x * k / sides)},{number(y)},0.))"))
            top.append(w.add(f"IFCCARTESIANPOINT(({number(x * k / sides)},{number(y)},{number(dz)}))"))
        loops = [bottom, list(reversed(top))]
        loops += [[bottom[k], bottom[(k + 1) % sides], top[(k + 1) % sides], top[k]] for k in range(sides)]
        faces = []
        for loop in loops:
            poly = w.add(f"IFCPOLYLOOP({refs(loop)})")
            bound = w.add(f"IFCFACEOUTERBOUND(#{poly},.T.)")
            faces.append(w.add(f"IFCFACE((#{bound}))"))
        shell = w.add(f"IFCCLOSEDSHELL({refs(faces)})")
        solid = w.add(f"IFCFACETEDBREP(#{shell})")
        shape = w.add(f"IFCSHAPEREPRESENTATION(#{self.body},'Body','Brep',(#{solid}))")
        return w.add(f"IFCPRODUCTDEFINITIONSHAPE($,$,(#{shape}))")

    def properties(self, owner, pset_name, values):
        w = self.w
        props = [w.add(f"IFCPROPERTYSINGLEVALUE('{name}',$,{value},$)") for name, value in values]
        pset = w.add(f"IFCPROPERTYSET({w.guid()},#{self.oh},'{pset_name}',$,{refs(props)})")
        w.add(f"IFCRELDEFINESBYPROPERTIES({w.guid()},#{self.oh},$,$,(#{owner}),#{pset})")

    def quantities(self, owner, qto_name, values):
        w = self.w
        quantities = [w.add(f"IFCQUANTITY{kind}('{name}',$,$,{number(value)},$)")
                      for kind, name, value in values]
        qto = w.add(f"IFCELEMENTQUANTITY({w.guid()},#{self.oh},'{qto_name}',$,$,{refs(quantities)})")
        w.add(f"IFCRELDEFINESBYPROPERTIES({w.guid()},#{self.oh},$,$,(#{owner}),#{qto})")

    def element(self, kind, entity, storey_place, index, tail, sides, size):
        w, rng = self.w, self.rng
        place = self.placement(storey_place, rng.uniform(0, 60), rng.uniform(0, 40), 0)
        shape = self.brep(sides, *size)
        name = f"{kind.capitalize()} {index}"
        return w.add(f"{entity}({w.guid()},#{self.oh},'{name}',$,$,#{place},#{shape},"
                     f"'{kind[0].upper()}-{index:05d}'{tail})")

    def storey(self, number_):
        w, rng = self.w, self.rng
        elevation = 3.0 * number_
        place = self.placement(self.building_place, 0, 0, elevation)
        storey = w.add(f"IFCBUILDINGSTOREY({w.guid()},#{self.oh},'Storey {number_:02d}',$,$,#{place},$,"
                       f"'Level {number_}',.ELEMENT.,{number(elevation)})")
        contained = []
        typed = {t: [] for types in self.types.values() for t in types}
        classified = {kind: [] for kind in self.class_refs}

        spaces = []
        for k in range(SPACES):
            area = rng.uniform(6, 40)
            space_place = self.placement(place, rng.uniform(0, 60), rng.uniform(0, 40), 0)
            shape = self.brep(4, area ** 0.5, area ** 0.5, 2.6)
            long_name = rng.choice(["Living room", "K\\X2\\00FC\\X0\\che", "Bedroom (master)", "Hall, stairs",
                                    "Bathroom"])
            space = w.add(f"IFCSPACE({w.guid()},#{self.oh},'{number_}.{k + 1:02d}',$,$,#{space_place},"
                          f"#{shape},'{long_name}',.ELEMENT.,.INTERNAL.,$)")
            spaces.append(space)
            classified["space"].append(space)
            self.quantities(space, "Qto_SpaceBaseQuantities", [
                ("AREA", "NetFloorArea", area), ("AREA", "GrossFloorArea", area * 1.08),
                ("LENGTH", "NetPerimeter", 4 * area ** 0.5), ("LENGTH", "Height", 2.6),
                ("VOLUME", "GrossVolume", area * 2.6)])
            self.properties(space, "Pset_SpaceCommon", [
                ("Reference", f"IFCIDENTIFIER('R{number_}.{k + 1:02d}')"),
                ("IsExternal", "IFCBOOLEAN(.F.)"),
                ("PubliclyAccessible", "IFCBOOLEAN(.F.)"),
                ("FinishFloor", "IFCLABEL('Tiles (30 x 30, grey)')")])

        for k in range(WALLS):
            wall_type = rng.choice(self.types["wall"])
            length = rng.uniform(1, 12)
            wall = self.element("wall", "IFCWALL", place, number_ * 1000 + k, ",.STANDARD.",
                                rng.randint(4, 20), (length, 0.24, 3.0))
            contained.append(wall)
            typed[wall_type].append(wall)
            classified["wall"].append(wall)
            self.properties(wall, "Pset_WallCommon", [
                ("Reference", "IFCIDENTIFIER('Basic Wall')"),
                ("IsExternal", f"IFCBOOLEAN(.{rng.choice('TF')}.)"),
                ("LoadBearing", f"IFCBOOLEAN(.{rng.choice('TF')}.)"),
                ("ExtendToStructure", "IFCBOOLEAN(.F.)"),
                ("FireRating", "IFCLABEL('REI 90 (EN 13501-2, ''tested'')')"),
                ("ThermalTransmittance", f"IFCTHERMALTRANSMITTANCEMEASURE({number(rng.uniform(0.1, 2))})"),
                ("AcousticRating", "IFCLABEL('Rw 52 dB')"),
                ("Combustible", "IFCBOOLEAN(.F.)")])
            self.quantities(wall, "Qto_WallBaseQuantities", [
                ("LENGTH", "Length", length), ("LENGTH", "Height", 3.0), ("LENGTH", "Width", 0.24),
                ("AREA", "GrossSideArea", length * 3), ("AREA", "NetSideArea", length * 2.7),
                ("VOLUME", "NetVolume", length * 0.65)])

        for kind, entity, count, tail, type_kind, size in (
                ("slab", "IFCSLAB", SLABS, ",.FLOOR.", "slab", (20, 15, 0.25)),
                ("door", "IFCDOOR", DOORS, ",2.1,0.88,.DOOR.,.SINGLE_SWING_LEFT.,$", "door", (0.9, 0.1, 2.1)),
                ("window", "IFCWINDOW", WINDOWS, ",1.25,1.,.WINDOW.,.SINGLE_PANEL.,$", "window",
                 (1.0, 0.1, 1.25))):
            for k in range(count):
                element = self.element(kind, entity, place, number_ * 1000 + k, tail, rng.randint(4, 12), size)
                contained.append(element)
                typed[rng.choice(self.types[type_kind])].append(element)
                classified[kind].append(element)
                self.properties(element, f"Pset_{kind.capitalize()}Common", [
                    ("Reference", f"IFCIDENTIFIER('{kind} type')"),
                    ("IsExternal", f"IFCBOOLEAN(.{rng.choice('TF')}.)"),
                    ("FireRating", "IFCLABEL('EI 30')")])
                a, b, c = size
                self.quantities(element, f"Qto_{kind.capitalize()}BaseQuantities", [
                    ("AREA", "Area", a * c), ("LENGTH", "Width", a), ("VOLUME", "Volume", a * b * c)])

        w.add(f"IFCRELAGGREGATES({w.guid()},#{self.oh},$,$,#{storey},{refs(spaces)})")
        w.add(f"IFCRELCONTAINEDINSPATIALSTRUCTURE({w.guid()},#{self.oh},$,$,{refs(contained)},#{storey})")
        for type_id, objects in typed.items():
            if objects:
                w.add(f"IFCRELDEFINESBYTYPE({w.guid()},#{self.oh},$,$,{refs(objects)},#{type_id})")
        for kind, objects in classified.items():
            w.add(f"IFCRELASSOCIATESCLASSIFICATION({w.guid()},#{self.oh},'NL/SfB',$,{refs(objects)},"
                  f"#{self.class_refs[kind]})")
        zone = w.add(f"IFCZONE({w.guid()},#{self.oh},'Zone {number_:02d}',$,$,$)")
        w.add(f"IFCRELASSIGNSTOGROUP({w.guid()},#{self.oh},$,$,{refs(spaces)},$,#{zone})")
        return storey


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write("usage: gen_model.py SIZE_MB OUT.ifc [SEED]\n")
        return 2
    target = float(argv[1]) * 1_000_000
    seed = int(argv[3]) if len(argv) == 4 else 1
    rng = random.Random(seed)
    with open(argv[2], "wb") as out:
        w = Writer(out, rng)
        model = Model(w, rng)
        model.header(argv[2].rsplit("/", 1)[-1])
        model.context()
        storeys = []
        while w.size < target:
            storeys.append(model.storey(len(storeys)))
            w.flush()
        w.add(f"IFCRELAGGREGATES({w.guid()},#{model.oh},$,$,#{model.building},{refs(storeys)})")
        model.footer()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
