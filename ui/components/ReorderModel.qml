import QtQuick

// The cells of a reorderable grid or list: one row per record of the owner's list, keyed, following each new
// list with moves, insertions and removals, so a cell that only moved keeps its delegate (and a drag in
// progress keeps its handle). Each row holds `key` and `position`, the record's index in the list.
ListModel {
    id: root

    // The whole record as text, whatever the order of its members.
    function canonical(value) {
        if (Array.isArray(value))
            return "[" + value.map(root.canonical).join(",") + "]";
        if (value !== null && typeof value === "object")
            return "{" + Object.keys(value).sort().map(key => JSON.stringify(key) + ":" + root.canonical(value[key])).join(",") + "}";
        return JSON.stringify(value);
    }

    // Records of equal keys are told apart by their order.
    function sync(items, keyOf) {
        const counts = {};
        const keys = [];
        for (let i = 0; i < items.length; ++i) {
            const key = String(keyOf(items[i]));
            counts[key] = (counts[key] ?? 0) + 1;
            keys.push(key + "#" + counts[key]);
        }
        const wanted = {};
        for (let i = 0; i < keys.length; ++i)
            wanted[keys[i]] = i;
        for (let i = root.count - 1; i >= 0; --i) {
            if (wanted[root.get(i).key] === undefined)
                root.remove(i);
        }
        for (let i = 0; i < keys.length; ++i) {
            if (i >= root.count || root.get(i).key !== keys[i]) {
                let found = -1;
                for (let j = i + 1; j < root.count; ++j) {
                    if (root.get(j).key === keys[i]) {
                        found = j;
                        break;
                    }
                }
                if (found >= 0)
                    root.move(found, i, 1);
                else
                    root.insert(i, {"key": keys[i], "position": i});
            }
            root.setProperty(i, "position", i);
        }
    }
}
