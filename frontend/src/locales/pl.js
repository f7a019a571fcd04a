export default {
  pl: {},
}
