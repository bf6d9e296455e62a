// Starts pouchdb-server (arguments passed on) with a revision history of 50 revisions per
// document, as CouchDB's _revs_limit setting would keep it; pouchdb-server has no switch for
// it. Counter documents reach thousands of revisions in the store tests, and a full history
// makes every read and write of them slower and slower; the library never reads the history.
'use strict';
const path = require('path');
const modules = path.join(__dirname, '..', 'node_modules');
const core = require(path.join(modules, 'pouchdb-core'));
const defaults = core.defaults;
core.defaults = function (opts) {
  return defaults.call(this, Object.assign({ revs_limit: 50 }, opts));
};
require(path.join(modules, 'pouchdb-server', 'bin', 'pouchdb-server'));
